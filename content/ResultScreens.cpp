#include "content/ResultScreens.h"

#include <functional>
#include <string>

#include "content/UiKit.h"
#include "engine/core/Debug.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collection/EndingUI.h"
#include "game/collection/RewardedADBtnManager.h"
#include "game/flow/UIManager.h"

namespace cr {
namespace {

using ui::kCentre;
using ui::kGold;
using ui::kBadge;
using ui::kBadgeText;

// Canvas units on the 720 x 1280 reference canvas, from the screen's centre (y up). Everything stays
// above the bottom 100 units, where the banner ad sits.
constexpr Vector2 kShownCardSize{296, 444};  // the card pictures are 2:3
constexpr float kCardY = 210;
constexpr float kFrameMargin = 20;
constexpr Vector2 kOfferSize{540, 100};
constexpr float kOfferGap = 12;
constexpr float kPaidY = -48;
constexpr float kOffersTop = -86;  // the offers stack up from the bottom of their box
constexpr Vector2 kContinueSize{540, 96};
constexpr float kContinueY = -354;
constexpr Vector2 kNoThanksSize{320, 84};  // a finger high, and a finger's width above the banner
constexpr float kNoThanksY = -450;

const Color kResultBackdrop{0.04f, 0.03f, 0.10f, 0.88f};
const Color kEpicOffer{0.55f, 0.22f, 0.85f, 1};
const Color kReplayOffer{0.13f, 0.55f, 0.85f, 1};
const Color kContinueGreen{0.18f, 0.72f, 0.32f, 1};
const Color kQuiet{0.78f, 0.78f, 0.86f, 1};

Text& ResultCaption(const std::string& name, GameObject& parent, const std::string& text, float y, Vector2 size,
                    int fontSize, Color color) {
  Text& t = ui::Label(name, parent, text, kCentre, {0, y}, size, fontSize, TextAnchor::MiddleCenter, color);
  t.raycastTarget = false;
  return t;
}

// A rewarded offer: a button with the small "AD" tag at its right end, marked as paid by an ad.
GameObject& Offer(const char* name, GameObject& offers, const std::string& caption, Color color,
                  std::function<void()> onClick) {
  GameObject& button = ui::MakeButton(name, offers, caption, kCentre, {0, 0}, kOfferSize, color, std::move(onClick));
  Text& label = *button.GetComponentInChildren<Text>(true);
  label.fontSize = 34;
  label.gameObject().GetComponent<RectTransform>()->Stretch({16, 0}, {96, 0});  // clear of the tag
  GameObject& badge = ui::Panel("AdBadge", button, {1, 0.5f}, {-46, 0}, {64, 40}, kBadge);
  badge.GetComponent<Image>()->raycastTarget = false;
  ResultCaption("Text", badge, "AD", 0, {64, 40}, 24, kBadgeText).bold = true;
  button.AddComponent<RewardedADBtnManager>();
  return button;
}

void BuildScreen(GameObject& screen, const std::string& headline, const std::string& subline, const GoOn& goOn) {
  // The screen is a full panel that takes every press missing its buttons, so nothing of the run
  // underneath reacts while it is up.
  if (auto* rt = screen.GetComponent<RectTransform>())
    rt->Stretch();
  else
    screen.AddComponent<RectTransform>().Stretch();
  Image* backdrop = screen.GetComponent<Image>();
  if (!backdrop) backdrop = &screen.AddComponent<Image>();
  backdrop->color = kResultBackdrop;
  backdrop->raycastTarget = true;

  // The game scene's stage label sits under the title: a see-through backdrop let it show through
  // the headline, so the band behind the title and subtitle is opaque.
  GameObject& band = ui::Panel("TitleBand", screen, {0.5f, 1}, {0, -100}, {720, 200}, Color{kResultBackdrop.r, kResultBackdrop.g, kResultBackdrop.b, 1});
  band.GetComponent<Image>()->raycastTarget = false;
  ResultCaption("Title", screen, headline, 565, {660, 96}, 64, kGold).bold = true;
  ResultCaption("Subtitle", screen, subline, 500, {660, 52}, 30, Color{1, 1, 1, 1});

  // The picture first, its frame drawn over the edge; EndingUI gives both their textures.
  GameObject& reward = GameObject::Create("rewardImg", screen);
  ui::Place(reward, kCentre, {0, kCardY}, kShownCardSize);
  reward.AddComponent<RawImage>().raycastTarget = false;
  GameObject& frame = GameObject::Create("frameImg", screen);
  ui::Place(frame, kCentre, {0, kCardY}, kShownCardSize + Vector2{kFrameMargin, kFrameMargin});
  RawImage& frameImage = frame.AddComponent<RawImage>();
  frameImage.raycastTarget = false;
  frameImage.SetEnabled(false);

  EndingUI& ending = screen.AddComponent<EndingUI>();
  ending.rewardImg = &reward;
  ending.frameImg = &frame;
  ending.isComplete = false;
  Ref<EndingUI> e(ending);

  // What the run paid, under the card.
  ending.paidText = &ResultCaption("paidText", screen, "", kPaidY, {660, 60}, 40, kGold);
  ending.paidText->bold = true;

  // The rewarded offers, stacked from the bottom of their box up: an offer the screen hides (the
  // card complete already) leaves no hole above the way on.
  GameObject& offers = GameObject::Create("Offers", screen);
  const float offersHeight = 2 * kOfferSize.y + kOfferGap;
  ui::Place(offers, kCentre, {0, kOffersTop - offersHeight / 2}, {kOfferSize.x, offersHeight});
  GridLayoutGroup& stack = offers.AddComponent<GridLayoutGroup>();
  stack.cellSize = kOfferSize;
  stack.spacing = {0, kOfferGap};
  stack.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  stack.constraintCount = 1;
  stack.childAlignment = TextAnchor::LowerCenter;
  ending.epicCardBtn = &Offer("RequestEpicCard", offers, "COMPLETE THE CARD", kEpicOffer, [e] {
    if (e) e->RequestEpicCard();
  });
  Offer("restart", offers, "REPLAY THE STAGE", kReplayOffer, [e] {
    if (e) e->restart();
  });
  // Going on: what the scene says comes after this screen, or straight on to the next stage.
  auto onward = [e, goOn] {
    if (!e) return;
    if (goOn) {
      goOn(*e);
    } else {
      e->Continue();
    }
  };
  ui::MakeButton("Continue", screen, "CONTINUE", kCentre, {0, kContinueY}, kContinueSize, kContinueGreen, onward);

  // Declines the rewarded offers and goes on as Continue does; held back for two seconds by EndingUI.
  GameObject& noThanks = ui::MakeButton("NoThanks", screen, "No, thanks", kCentre, {0, kNoThanksY}, kNoThanksSize,
                                        Color{0, 0, 0, 0}, onward);
  Text& quiet = *noThanks.GetComponentInChildren<Text>(true);
  quiet.fontSize = 30;
  quiet.bold = false;
  quiet.color = kQuiet;
  ending.noThanksBtn = &noThanks;
}

}  // namespace

void BuildResultScreens(UIManager& ui, const GoOn& goOn) {
  if (!ui.EngindUI || !ui.EndingUITwo) {
    Debug::LogError("BuildResultScreens: the game scene has no EngindUI / EndingUITwo objects");
    return;
  }
  BuildScreen(*ui.EngindUI, "AMAZING RUN!", "Your card made it to the top", goOn);
  BuildScreen(*ui.EndingUITwo, "STAGE CLEAR", "Every level you reached is yours", goOn);
}

}  // namespace cr
