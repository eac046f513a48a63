/*
 * Runs one trade from the rival's opening turn to its settlement. Cards enter through the Add
 * methods and ThrowScam, which keep lists and sums in step and redraw the slider. An accepted
 * answer sets the lock and, unless it ends the trade, hands the turn to the rival; ReleaseLock
 * opens the table again. EndWith fixes the outcome, and from then on ReleaseLock leaves the lock
 * set. A deal is settled by EndOfTrade, which credits the rival's cards and saves both record
 * lists, while a denial only opens its screen.
 */
#include "game/trade/TradeManager.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/RunEvents.h"
#include "game/SaveKeys.h"
#include "game/cards/CardRecords.h"
#include "game/flow/UIManager.h"
#include "game/trade/AnimManager.h"
#include "game/trade/CardCaption.h"
#include "game/trade/EnemyAI.h"
#include "game/trade/TradeUIManager.h"
#include "game/trade/ValueSlider.h"
#include "services/Services.h"

namespace cr {
namespace {

// An Euler angle brought into [0, 360).
float Normalised(float degrees) {
  // fmod keeps the sign of its input: -90 stays -90 and is lifted to 270 below, while 450 becomes
  // 90.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d;
}

}  // namespace

void TradeManager::playerCost(int value) {
  PlayerCost = value;
  UpdateSlider();
}

void TradeManager::enemyCost(int value) {
  EnemyCost = value;
  UpdateSlider();
}

void TradeManager::UpdateSlider() const {
  if (valueSlider) valueSlider->UpdateSliderValue();
}

void TradeManager::Awake() {
  Application::targetFrameRate = 60;
  // A second controller leaves before it touches the instance, the current table or the save.
  if (Instance() && Instance() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
  BecomeCurrent();

  // A card manager on this object takes precedence; the reference set beforehand is kept only when
  // there is none here.
  if (CardManager* own = GetComponent<CardManager>()) cardManager = own;
  SaveStore& store = Services::save();
  // What creation writes lands together.
  SaveBatch batch(store);
  if (cardManager) {
    CardManager& cm = *cardManager;
    // Without saved player records both lists are written from what the card manager holds, even
    // if opponent records exist. With only the opponent records missing, just those are written.
    if (Has(store, kCardDB)) {
      // An older or damaged save must still fit the catalogue every list indexes by.
      cm.cardDBs = CardRecords::LoadCardDBs(store, cm.cardDBs);
      if (Has(store, kOpponentCardDB)) {
        cm.opponentCardDBs = CardRecords::LoadOpponentCardDBs(store, cm.opponentCardDBs);
      } else {
        CardRecords::SaveOpponentCardDBs(store, cm.opponentCardDBs);
      }
    } else {
      CardRecords::SaveCardDBs(store, cm.cardDBs);
      CardRecords::SaveOpponentCardDBs(store, cm.opponentCardDBs);
    }
  }
  isTradeUI = 1;
  Save(store, kIsTradeUI, 1);
  StageNum = Load(store, kStageNum);
}

void TradeManager::Start() {
  // Locked before the opening turn, so the player cannot answer first. The two lists are cleared
  // together because EndOfTrade walks them with one index.
  isPlayingAnim = true;
  OpponentTradingCard.clear();
  EnemyCards.clear();
  StartEnemyTurn();
}

void TradeManager::StartEnemyTurn() {
  if (enemy) StartCoroutine(enemy->Idle());
}

EnemyAI* TradeManager::Rival() const { return enemy.get(); }

void TradeManager::PutOnTable(GameObject& card) {
  if (Table) card.transform().SetParent(&Table->transform());
}

void TradeManager::AddPlayerCard(const TradingCard& card) {
  PlayerTradingCard.push_back(card);
  playerCost(PlayerCost + card.cost);
}

void TradeManager::AddRivalCard(const TradingCard& card, GameObject& object) {
  // The lists grow in pairs: EnemyCards[k] is the object of OpponentTradingCard[k]. Adding to one
  // alone would make EndOfTrade push one card and credit another.
  OpponentTradingCard.push_back(card);
  enemyCost(EnemyCost + card.cost);
  EnemyCards.emplace_back(&object);
}

void TradeManager::AddRivalScamCard(int value, GameObject& object) {
  // The scam card counts in the sum but enters neither list, so it is not credited at the end and
  // CardsOnTable leaves it out.
  isEnemyScam = true;
  enemyCost(EnemyCost + value);
  EnemyScamCard = &object;
}

void TradeManager::ReleaseLock() {
  // A rival turn may finish after the trade is decided; it must not reopen the table then.
  if (!endOfTradeStarted_ && tradeEnd == TradeEnd::None) isPlayingAnim = false;
}

void TradeManager::EndWith(TradeEnd how) {
  // The observer is told once, with the cards as they lie at the first ending, so a card has to be
  // added before the ending is recorded.
  if (tradeEnd != TradeEnd::None) return;
  tradeEnd = how;
  if (RunObserver* o = RunEvents::observer()) TellEnd(*o);
}

void TradeManager::TellEnd(RunObserver& o) const {
  std::vector<RunCard> player, rival;
  for (std::size_t i = 0; i < PlayerTradingCard.size(); ++i) {
    const TradingCard& c = PlayerTradingCard[i];
    player.push_back({c.isSpecial, c.id, c.star, c.cost, IsPlayerScamEntry(i)});
  }
  // AddRivalScamCard keeps no separate value, so it is recovered as a difference: with EnemyCost
  // 12 and listed cards worth 7, the scam card is reported as 5.
  int rivalCards = 0;
  for (const TradingCard& c : OpponentTradingCard) {
    rival.push_back({c.isSpecial, c.id, c.star, c.cost, false});
    rivalCards += c.cost;
  }
  // The rival's scam card is on the table and in its sum, not among the cards it would hand over.
  if (EnemyScamCard) rival.push_back({true, 0, kTopOrdinaryLevel, EnemyCost - rivalCards, true});
  RunTradeEnd end = RunTradeEnd::Deal;
  if (tradeEnd == TradeEnd::PlayerDeny) end = RunTradeEnd::PlayerDeny;
  if (tradeEnd == TradeEnd::RivalDeny) end = RunTradeEnd::RivalDeny;
  if (tradeEnd == TradeEnd::FullTable) end = RunTradeEnd::FullTable;
  o.TradeEnded(end, player, rival);
}

void TradeManager::Deny(Animator& deny) {
  if (!isPlayingAnim) {
    playerState = TradeState::Deny;
    if (RunObserver* o = RunEvents::observer()) o->TradeTurn(RunSide::Player, RunAnswer::Deny);
    // Recorded before the delay starts, so ReleaseLock and EndOfTrade already see a denied trade
    // while the button is still moving.
    EndWith(TradeEnd::PlayerDeny);
    if (animationManager) animationManager->PlayerButtonPush(deny);
    StartCoroutine(StartDeny());
  }
  // For an accepted press this line sets the lock; an ignored press finds it set already.
  isPlayingAnim = true;
  Debug::Log("Deny");
}

Routine TradeManager::StartDeny() {
  co_await WaitForSecondsRealtime{kDenyDelay};
  // The screen is looked up after the wait, so a UI manager that is gone by then is skipped.
  if (UIManager* ui = UIManager::Instance(); ui && ui->tradeEndingUI) ui->tradeEndingUI->SetActive(true);
}

void TradeManager::Nego(Animator& nego) {
  if (!isPlayingAnim) {
    // Taken before the rival's turn starts, so no second answer slips in while it thinks.
    isPlayingAnim = true;
    playerState = TradeState::Negotiate;
    if (RunObserver* o = RunEvents::observer()) o->TradeTurn(RunSide::Player, RunAnswer::Nego);
    if (animationManager) animationManager->PlayerButtonPush(nego);
    StartEnemyTurn();
  }
  isPlayingAnim = true;
  Debug::Log("Nego");
}

void TradeManager::Deal(Animator& deal) {
  if (!isPlayingAnim) {
    isPlayingAnim = true;
    playerState = TradeState::Deal;
    if (RunObserver* o = RunEvents::observer()) o->TradeTurn(RunSide::Player, RunAnswer::Deal);
    if (animationManager) animationManager->PlayerButtonPush(deal);
    // When the rival is not at Deal yet, playerState stays at Deal through its turn, so that a
    // Deal from the rival can meet it.
    if (enemyState == TradeState::Deal) {
      // The button's reset one second from now starts the end of the trade.
      EndWith(TradeEnd::PlayerDeal);
      Debug::Log("End");
    } else {
      StartEnemyTurn();
    }
  }
  isPlayingAnim = true;
  Debug::Log("Deal");
}

void TradeManager::ThrowScam() {
  isPlayerScam = true;
  isPlayingAnim = true;
  if (!ScamCard) return;
  GameObject& copy = Instantiate(*ScamCard);
  // From here on ScamCard is the thrown copy, not the template; EndOfTrade unmasks this object.
  ScamCard = &copy;

  const CardManager& cm = *cardManager;
  int line = 1;
  int shownLevel = kEpicLevel;  // the level the card passes for
  if (StageNum < kScamStageFrom) {
    line = Random::Range(0, static_cast<int>(cm.specialGirlTextures.size()));
    shownLevel = kTopOrdinaryLevel;
  }
  SetCardPicture(
      copy,
      cm.specialGirlTextures.at(static_cast<std::size_t>(line)).levelCardTexs.at(static_cast<std::size_t>(shownLevel)));

  const int cost = cm.opponentCardDBs.at(static_cast<std::size_t>(line)).currentCardPower.at(kEpicLevel);
  SetTableCardCaption(copy, shownLevel, cost);
  // Taken before the append, so it is the entry's own index: with three cards already listed it is
  // 3. Inserting or removing entries ahead of it would make IsPlayerScamEntry point at another
  // card.
  playerScamEntry_ = PlayerTradingCard.size();
  PlayerTradingCard.emplace_back(true, 1, kEpicLevel, cost);
  playerCost(PlayerCost + cost);

  if (ThrowPoint && GroundPoint) ThrowCard(copy, *ThrowPoint, *GroundPoint, 5);
  if (Table) copy.transform().SetParent(&Table->transform());
  StartEnemyTurn();
}

Routine TradeManager::EndOfTrade() {
  // A denied trade stays denied: nothing is exchanged, and its screen is the only one.
  if (endOfTradeStarted_ || tradeDenied()) co_return;
  // No wait lies between the test and this line, so a second start finds the flag set and cannot
  // credit the cards twice.
  endOfTradeStarted_ = true;
  isPlayingAnim = true;

  // Half a turn of the table, a little every fixed step, then exactly (0, 180, 0).
  if (Table) {
    // The loop ends only once the angle has passed 180, so the last step overshoots a little and
    // the exact angle is set afterwards. The table is tested again after each wait because it can
    // be destroyed meanwhile.
    while (Table && Normalised(Table->transform().eulerAngles().y) <= 180) {
      Table->transform().Rotate({0, 1, 0}, kTableTurnSpeed * Time::deltaTime);
      co_await WaitForFixedUpdate{};
    }
    if (Table) Table->transform().SetEulerAngles({0, 180, 0});
  }

  if (isPlayerScam && ScamCard) {
    co_await StartCoroutine(MoveAndRotateCard(ScamCard, kPlayerScamShowPoint, kScamMoveSpeed, kScamRotateSpeed));
    co_await WaitForSecondsRealtime{1};
    if (enemy) co_await StartCoroutine(enemy->ShowEmojis(enemy->AngryEmoji, EnemyAI::kEmojiSeconds));
    // The impulse is half the vector from the card back to the throw point. Passing false ends the
    // kinematic mode set by MoveAndRotateCard, in which the force would have no effect.
    if (ScamCard && ThrowPoint)
      ApplyPhysicsToCard(*ScamCard, (ThrowPoint->transform().position() - ScamCard->transform().position()) * 0.5f,
                         false);
    co_await WaitForSecondsRealtime{1};
  }

  // The flag starts out true, so it does not prove that a card was thrown; the object has to exist
  // as well.
  if (isEnemyScam && EnemyScamCard) {
    co_await StartCoroutine(MoveAndRotateCard(EnemyScamCard, kEnemyScamShowPoint, kScamMoveSpeed, kScamRotateSpeed));
    co_await WaitForSecondsRealtime{1};
    if (EnemyScamCard) ApplyPhysicsToCard(*EnemyScamCard, {10, 10, 10}, false);
    co_await WaitForSecondsRealtime{2};
  }

  CardManager& cm = *cardManager;
  for (std::size_t k = 0; k < EnemyCards.size(); ++k) {
    // The push is the reverse of the player's throw, from the ground point back to the throw
    // point. Crediting does not depend on it: a card whose object is gone still counts.
    if (GameObject* card = EnemyCards[k].get(); card && ThrowPoint && GroundPoint) {
      if (auto* rb = card->GetComponent<Rigidbody>())
        rb->AddForce(ThrowPoint->transform().position() - GroundPoint->transform().position(),
                     ForceMode::VelocityChange);
    }
    if (k >= OpponentTradingCard.size()) continue;
    const TradingCard& won = OpponentTradingCard[k];
    // A reference, so the increment reaches the card manager's own records. A special card with id
    // 2 and star 1 adds one to opponentCardDBs[2].currentCardAmount[1].
    std::vector<int>& amount = won.isSpecial ? cm.opponentCardDBs.at(static_cast<std::size_t>(won.id)).currentCardAmount
                                             : cm.cardDBs.at(static_cast<std::size_t>(won.id)).currentCardAmount;
    amount.at(static_cast<std::size_t>(won.star)) += 1;
  }
  {
    // The cards given and the cards won land together, or neither does.
    SaveStore& store = Services::save();
    // The enclosing block closes the batch before the wait below, so it does not stay open while
    // the routine is suspended.
    SaveBatch batch(store);
    CardRecords::SaveCardDBs(store, cm.cardDBs);
    CardRecords::SaveOpponentCardDBs(store, cm.opponentCardDBs);
  }

  co_await WaitForSecondsRealtime{1};
  if (EndingUI) EndingUI->SetActive(true);
}

Routine TradeManager::MoveAndRotateCard(Ref<GameObject> card, Vector3 targetPosition, float moveSpeed,
                                        float rotateSpeed) {
  if (!card) co_return;
  // Detached with its world placement kept, because the target is a world position. The body
  // becomes kinematic so that gravity and collisions do not work against the steps below.
  card->transform().SetParent(nullptr, true);
  if (auto* rb = card->GetComponent<Rigidbody>()) rb->isKinematic = true;

  const float t = math::Clamp01(moveSpeed);
  // Each step covers a fixed fraction of the remaining way, so the card never quite arrives and
  // 0.5 units counts as there. At 0.3 a distance of 10 shrinks to 7, 4.9, 3.43 and falls below 0.5
  // after nine steps. moveSpeed must be above 0 for the loop to end.
  while (card && glm::length(card->transform().position() - targetPosition) > 0.5f) {
    Transform& tr = card->transform();
    tr.SetPosition(tr.position() + (targetPosition - tr.position()) * t);
    co_await WaitForFixedUpdate{};
  }
  // Flip about the world Z axis until the X angle falls through 270 from above. A card lying so that
  // turning about Z never moves its X angle would turn for ever: one whole turn is the most it makes.
  float turned = 0;
  while (card) {
    Transform& tr = card->transform();
    const float previous = Normalised(tr.eulerAngles().x);
    const float step = rotateSpeed * Time::deltaTime;
    // The new turn is multiplied on the left to act about the world axis; on the right it would
    // act about the card's own Z axis.
    tr.SetRotation(glm::angleAxis(glm::radians(-step), Vector3(0, 0, 1)) * tr.rotation());
    turned += std::fabs(step);
    co_await WaitForFixedUpdate{};
    if (!card) break;
    const float now = Normalised(card->transform().eulerAngles().x);
    // A step from 272 to 269 ends the flip, one from 268 to 265 does not, since it did not start
    // above 270. A zero step ends it too, because turned would then never reach 360.
    if ((previous > 270 && now <= 270) || turned >= 360 || step == 0) break;
  }
}

void TradeManager::ApplyPhysicsToCard(GameObject& card, Vector3 force, bool isKinematic) {
  auto* rb = card.GetComponent<Rigidbody>();
  if (!rb) return;
  // Set before the force, as a kinematic body ignores forces. Impulse is divided by the mass,
  // unlike the velocity change used for throws.
  rb->isKinematic = isKinematic;
  rb->AddForce(force, ForceMode::Impulse);
}

void TradeManager::GoRun() { SceneManager::LoadScene("GameScene"); }

void TradeManager::DeclareFields(Fields<TradeManager>& f) {
  CR_FIELD(f, cardManager);
  CR_FIELD(f, valueSlider);
  CR_FIELD(f, animationManager);
  CR_FIELD(f, tradeUIManager);
  CR_FIELD(f, PlayerCost);
  CR_FIELD(f, EnemyCost);
  CR_FIELD(f, PlayerTradingCard);
  CR_FIELD(f, OpponentTradingCard);
  CR_FIELD(f, EnemyCards);
  CR_FIELD(f, Table);
  CR_FIELD(f, playerState);
  CR_FIELD(f, enemyState);
  CR_FIELD(f, isPlayingAnim);
  CR_FIELD(f, enemy);
  CR_FIELD(f, ScamCard);
  CR_FIELD(f, EnemyScamCard);
  CR_FIELD(f, ThrowPoint);
  CR_FIELD(f, GroundPoint);
  CR_FIELD(f, isPlayerScam);
  CR_FIELD(f, isEnemyScam);
  CR_FIELD(f, EndingUI);
  CR_FIELD(f, StageNum).Range(0, kMaxStageNum);
  CR_FIELD(f, isTradeUI);
  CR_FIELD(f, tradeEnd);
}

}  // namespace cr
