/*
 * Lists the player's cards of one level as buttons and turns a press into a card on the table.
 * Each activation rebuilds the buttons from the card records, ordinary lines first, special lines
 * after them. A press copies the card template, enters the card in the player's sum, lowers the
 * count and starts the rival's turn. The scam card takes a shorter path in which the table does
 * the throwing. Both paths do nothing while the table is locked.
 */
#include "game/trade/TradePlayerScroll.h"

#include <string>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "game/cards/CardManager.h"
#include "game/trade/CardCaption.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TableCard.h"
#include "game/trade/TradeCardLayout.h"
#include "game/trade/TradeTable.h"

namespace cr {

void TradePlayerScroll::OnEnable() {
  tradeManager = TradeTable::Current();
  if (!tradeManager || !tradeManager->Cards() || !Contents || !Button) return;
  const CardManager& cm = *tradeManager->Cards();

  // The old buttons leave the layout and the lookups at once; they are freed at the end of the frame.
  const std::vector<Transform*> old = Contents->transform().children();
  // The loop walks a copy of the child list, so changes to the hierarchy cannot disturb it.
  for (Transform* child : old) {
    child->gameObject().SetActive(false);
    Destroy(child->gameObject());
  }

  // For a cardStar above kLevels - 1 the ordinary lines are skipped and only special ones are
  // listed. A line with no card of this level gets no button.
  if (cardStar <= kLevels - 1) {
    for (std::size_t i = 0; i < cm.cardDBs.size(); ++i) {
      const int n = AmountAt(cm.cardDBs[i].currentCardAmount, cardStar);
      if (n >= 1)
        AddButton(false, static_cast<int>(i), n, cm.cardDBs[i].currentCardPower.at(static_cast<std::size_t>(cardStar)),
                  cm.girlTextures.at(i).levelCardTexs.at(static_cast<std::size_t>(cardStar)));
    }
  }
  for (std::size_t i = 0; i < cm.opponentCardDBs.size(); ++i) {
    const int n = AmountAt(cm.opponentCardDBs[i].currentCardAmount, cardStar);
    if (n >= 1)
      AddButton(true, static_cast<int>(i), n,
                cm.opponentCardDBs[i].currentCardPower.at(static_cast<std::size_t>(cardStar)),
                cm.specialGirlTextures.at(i).levelCardTexs.at(static_cast<std::size_t>(cardStar)));
  }
}

void TradePlayerScroll::AddButton(bool isSpecial, int line, int count, int value,
                                  const std::shared_ptr<Texture2D>& picture) {
  GameObject& btn = Instantiate(*Button, &Contents->transform());
  btn.name = (isSpecial ? "Special" : "Card") + std::to_string(line);
  btn.SetActive(true);
  if (auto* img = btn.GetComponent<Image>()) img->sprite = Sprite::Create(picture);

  GameObject& frame = ChildAt(btn.transform(), kFrameChild).gameObject();
  if (isSpecial || cardStar <= 0) {
    frame.SetActive(false);
  } else {
    frame.SetActive(true);
    if (auto* raw = frame.GetComponent<RawImage>())
      raw->texture = tradeManager->Cards()->frameTexture.at(static_cast<std::size_t>(cardStar));
  }

  SetCaptionBlock(ChildAt(btn.transform(), kCaptionChild).gameObject(), cardStar, value);

  GameObject& badge = ChildAt(btn.transform(), kBadgeChild).gameObject();
  Text* label = ChildAt(badge.transform(), kBadgeLabelChild).gameObject().GetComponent<Text>();
  // The badge starts at two cards; SpawnCard hides it again when a throw leaves one.
  badge.SetActive(count >= 2);
  if (label && count >= 2) label->text = std::to_string(count);

  if (auto* b = btn.GetComponent<cr::Button>()) {
    // Drops listeners added to the button earlier, so that one press throws one card.
    b->onClick.RemoveAllListeners();
    // The listener holds Refs because the list or the label may be gone by the time of the press.
    // The level is copied, so a later change of cardStar does not alter what this button throws.
    Ref<TradePlayerScroll> self(this);
    Ref<Text> tmpro(label);
    const int star = cardStar;
    b->onClick.AddListener([self, isSpecial, line, star, tmpro] {
      if (self) self->SpawnCard(isSpecial, line, star, tmpro);
    });
  }
}

void TradePlayerScroll::SpawnCard(bool isSpecial, int i, int star, Ref<Text> tmpro) {
  TradeTable* tm = tradeManager.get();
  if (!tm || tm->Locked()) return;
  // A new card withdraws the player's earlier answer; otherwise an old Deal could complete a trade
  // whose cards have changed since.
  tm->PlayerAnswer(TradeState::Default);
  tm->Lock();

  CardManager& cm = *tm->Cards();
  GameObject& copy = Instantiate(*Card);
  if (auto* frame =
          ChildAt(copy.transform(), TradeCardLayout::kFrameChild).gameObject().GetComponent<SpriteRenderer>()) {
    if (star <= 0) {
      frame->SetEnabled(false);
    } else {
      frame->SetEnabled(true);
      frame->sprite = Sprite::Create(cm.frameTexture.at(static_cast<std::size_t>(star)));
    }
  }
  const auto level = static_cast<std::size_t>(star);
  const auto line = static_cast<std::size_t>(i);
  SetCardPicture(copy, isSpecial ? cm.specialGirlTextures.at(line).levelCardTexs.at(level)
                                 : cm.girlTextures.at(line).levelCardTexs.at(level));
  std::vector<int>& amount =
      isSpecial ? cm.opponentCardDBs.at(line).currentCardAmount : cm.cardDBs.at(line).currentCardAmount;
  const int cost = isSpecial ? cm.opponentCardDBs.at(line).currentCardPower.at(level)
                             : cm.cardDBs.at(line).currentCardPower.at(level);

  SetTableCardCaption(copy, star, cost);
  tm->AddPlayerCard(TradingCard(isSpecial, i, star, cost));
  if (ThrowPoint && GroundPoint) ThrowCard(copy, *ThrowPoint, *GroundPoint, isSpecial ? 5.0f : 4.0f);

  // The pressed button, from the count before this throw.
  const int n = amount.at(level);
  // With n = 3 the label changes to 2, with n = 2 the badge goes and one card is left, with n = 1
  // the button itself goes. The button is reached as the badge's parent, following the nesting
  // AddButton relies on.
  if (Text* label = tmpro.get()) {
    Transform* badge = label->transform().parent();
    if (n >= 3) {
      label->text = std::to_string(n - 1);
    } else if (n == 2) {
      if (badge) badge->gameObject().SetActive(false);
    } else if (badge && badge->parent()) {
      GameObject& button = badge->parent()->gameObject();
      button.SetActive(false);
      Destroy(button);
    }
  }
  // Lowered in memory only. EndOfTrade saves the count, so after a denied trade the next load of
  // the scene reads the old one back.
  amount.at(level) -= 1;

  tm->PutOnTable(copy);
  // Started last, when the card is already in the sum the rival compares.
  if (EnemyAI* rival = tm->Rival()) StartCoroutine(rival->Idle());
}

void TradePlayerScroll::SpawnScamCard(GameObject& btn) {
  // Asks for the current table directly, so it does not depend on OnEnable having filled
  // tradeManager.
  TradeTable* tm = TradeTable::Current();
  // With both sides at Deal the trade is complete and awaits its settlement, so the scam card may
  // no longer enter.
  if (!tm || tm->Locked() || tm->PlayerScamThrown() ||
      (tm->RivalAnswer() == TradeState::Deal && tm->PlayerAnswer() == TradeState::Deal))
    return;
  // Cleared before ThrowScam, because that call starts the rival's turn, which looks at the
  // player's answer.
  tm->PlayerAnswer(TradeState::Default);
  btn.SetActive(false);
  tm->ThrowScam();
}

void TradePlayerScroll::DeclareFields(Fields<TradePlayerScroll>& f) {
  CR_FIELD(f, cardStar);
  CR_FIELD(f, Contents);
  CR_FIELD(f, Card);
  CR_FIELD(f, Button);
  CR_FIELD(f, ThrowPoint);
  CR_FIELD(f, GroundPoint);
  CR_FIELD(f, tradeManager);
}

}  // namespace cr
