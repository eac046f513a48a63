/*
 * Places a card object and launches it, and swaps the picture on its material. A card without a
 * rigid body is placed but not launched.
 */
#include "game/trade/TableCard.h"

#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/trade/TradeCardLayout.h"

namespace cr {

void ThrowCard(GameObject& card, const GameObject& from, const GameObject& to, float spreadX) {
  const Vector3 start = from.transform().position();
  card.transform().SetPosition(start);
  // x is drawn before z.
  const float x = Random::Range(-spreadX, spreadX);
  const float z = Random::Range(-1.0f, 1.0f);
  // VelocityChange leaves the mass out. From (0, 0, 0) to (0, 0, 6) with draws 2 and -1 the card
  // gets (2, 0, 5).
  if (auto* rb = card.GetComponent<Rigidbody>())
    rb->AddForce(to.transform().position() - start + Vector3(x, 0, z), ForceMode::VelocityChange);
}

void SetCardPicture(GameObject& card, const std::shared_ptr<Texture2D>& picture) {
  auto* mr = ChildAt(card.transform(), TradeCardLayout::kPictureChild).gameObject().GetComponent<MeshRenderer>();
  if (mr) mr->material().SetTexture("_MainTex", picture);
}

}  // namespace cr
