#include "content/ResultScreens.h"

#include <functional>
#include <string>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/collection/EndingUI.h"
#include "game/collection/RewardedADBtnManager.h"
#include "game/flow/UIManager.h"

namespace cr {
namespace {

// Canvas units on the 720 x 1280 reference canvas; y grows upwards from the screen's centre.
constexpr Vector2 kCardSize{330, 495};  // the card pictures are 2:3
constexpr float kCardY = 150;
constexpr float kFrameMargin = 18;
constexpr Vector2 kOfferSize{540, 104};
constexpr Vector2 kContinueSize{540, 116};
constexpr Vector2 kNoThanksSize{320, 64};

const Color kBackdrop{0.04f, 0.03f, 0.10f, 0.86f};
const Color kWhite{1, 1, 1, 1};
const Color kGold{1.0f, 0.82f, 0.25f, 1};
const Color kEpicOffer{0.55f, 0.22f, 0.85f, 1};
const Color kReplayOffer{0.13f, 0.55f, 0.85f, 1};
const Color kContinueColor{0.18f, 0.72f, 0.32f, 1};
const Color kBadge{1.0f, 0.78f, 0.1f, 1};
const Color kBadgeText{0.2f, 0.1f, 0.0f, 1};
const Color kQuietText{0.78f, 0.78f, 0.85f, 1};

RectTransform& Rect(GameObject& go) {
  if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
  return go.AddComponent<RectTransform>();
}

RectTransform& Place(GameObject& go, Vector2 size, Vector2 position) {
  RectTransform& rt = Rect(go);
  rt.anchorMin = rt.anchorMax = rt.pivot = Vector2{0.5f, 0.5f};
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(position);
  return rt;
}

Text& Label(GameObject& parent, const std::string& text, int fontSize, Color color, bool bold = true) {
  GameObject& go = GameObject::Create("Label", parent);
  Rect(go).Stretch();
  Text& t = go.AddComponent<Text>(text);
  t.fontSize = fontSize;
  t.alignment = TextAnchor::MiddleCenter;
  t.color = color;
  t.bold = bold;
  return t;
}

GameObject& MakeButton(GameObject& screen, const char* name, Vector2 size, float y, Color color,
                       const std::string& text, int fontSize, std::function<void()> onClick) {
  GameObject& go = GameObject::Create(name, screen);
  Place(go, size, {0, y});
  go.AddComponent<Image>().color = color;
  go.AddComponent<Button>().onClick.AddListener(std::move(onClick));
  Label(go, text, fontSize, kWhite);
  return go;
}

// The little "AD" tag at the right end of a rewarded offer.
void AdBadge(GameObject& button, Vector2 buttonSize) {
  GameObject& badge = GameObject::Create("AdBadge", button);
  Place(badge, {64, 40}, {buttonSize.x / 2 - 48, 0});
  Image& img = badge.AddComponent<Image>();
  img.color = kBadge;
  img.raycastTarget = false;
  Text& t = Label(badge, "AD", 24, kBadgeText);
  t.raycastTarget = false;
  button.AddComponent<RewardedADBtnManager>();
}

void BuildScreen(GameObject& screen, const std::string& headline, const std::string& subline) {
  Rect(screen).Stretch();
  // Takes every press that misses the buttons, so nothing of the run underneath reacts.
  screen.AddComponent<Image>().color = kBackdrop;

  GameObject& title = GameObject::Create("Title", screen);
  Place(title, {660, 96}, {0, 510});
  Label(title, headline, 64, kGold).raycastTarget = false;
  GameObject& sub = GameObject::Create("Subtitle", screen);
  Place(sub, {660, 56}, {0, 440});
  Label(sub, subline, 30, kWhite, false).raycastTarget = false;

  // The picture first, the frame drawn over its edge.
  GameObject& reward = GameObject::Create("rewardImg", screen);
  Place(reward, kCardSize, {0, kCardY});
  reward.AddComponent<RawImage>().raycastTarget = false;
  GameObject& frame = GameObject::Create("frameImg", screen);
  Place(frame, kCardSize + Vector2{kFrameMargin, kFrameMargin}, {0, kCardY});
  RawImage& frameImage = frame.AddComponent<RawImage>();
  frameImage.raycastTarget = false;
  frameImage.SetEnabled(false);  // the screen shows it with the right level's frame

  EndingUI& ending = screen.AddComponent<EndingUI>();
  ending.rewardImg = &reward;
  ending.frameImg = &frame;
  ending.isComplete = false;
  Ref<EndingUI> e(ending);

  GameObject& epic = MakeButton(screen, "RequestEpicCard", kOfferSize, -200, kEpicOffer, "COMPLETE THE CARD", 34, [e] {
    if (e) e->RequestEpicCard();
  });
  AdBadge(epic, kOfferSize);
  GameObject& replay = MakeButton(screen, "restart", kOfferSize, -320, kReplayOffer, "REPLAY THE STAGE", 34, [e] {
    if (e) e->restart();
  });
  AdBadge(replay, kOfferSize);
  MakeButton(screen, "Continue", kContinueSize, -450, kContinueColor, "CONTINUE", 44, [e] {
    if (e) e->Continue();
  });

  GameObject& noThanks = GameObject::Create("NoThanks", screen);
  Place(noThanks, kNoThanksSize, {0, -560});
  noThanks.AddComponent<Image>().color = Color{0, 0, 0, 0};  // an invisible hit area around the text
  noThanks.AddComponent<Button>().onClick.AddListener([e] {
    if (e) e->Continue();
  });
  Label(noThanks, "No, thanks", 30, kQuietText, false);
  ending.noThanksBtn = &noThanks;
}

}  // namespace

void BuildResultScreens(UIManager& ui) {
  if (!ui.EngindUI || !ui.EndingUITwo) {
    Debug::LogError("BuildResultScreens: the game scene has no EngindUI / EndingUITwo objects");
    return;
  }
  BuildScreen(*ui.EngindUI, "AMAZING RUN!", "Your card reached its top level");
  BuildScreen(*ui.EndingUITwo, "STAGE CLEAR", "Every level you reached is yours");
}

}  // namespace cr
