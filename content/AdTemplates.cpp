#include "content/AdTemplates.h"

#include "content/UiKit.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"

namespace cr {

void BuildAdTemplates() {
  // Its own canvas above the game's, so a copy made in any scene draws on top without a parent.
  GameObject& root = Engine::Get().CreateTemplate("AD_LoadFailed");
  root.AddComponent<Canvas>().sortingOrder = 100;
  root.AddComponent<RectTransform>().Stretch();
  // A dimmed backdrop that also keeps presses off the screen below while the message is up.
  ui::FullPanel("Backdrop", root, Color{0, 0, 0, 0.45f});
  GameObject& box = ui::Panel("Box", root, {0.5f, 0.5f}, {0, 0}, {560, 220}, Color{0.16f, 0.17f, 0.24f, 0.96f});
  ui::Label("Title", box, "Failed to load ad", {0.5f, 0.5f}, {0, 40}, {520, 70}, 40);
  ui::Label("Message", box, "Please try again in a moment.", {0.5f, 0.5f}, {0, -40}, {520, 60}, 28,
            TextAnchor::MiddleCenter, Color{0.85f, 0.86f, 0.9f, 1});
  root.SetActive(false);
  Resources::Register("AD_LoadFailed", root);
}

}  // namespace cr
