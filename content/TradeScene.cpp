#include "content/TradeScene.h"

#include "content/PlatformContent.h"
#include "content/TradeSceneNotice.h"
#include "content/UiKit.h"

namespace cr {

void BuildTradeScene() {
  GameObject& root = ui::CanvasRoot("Canvas");
  ui::FullPanel("Background", root, Color{0.15f, 0.1f, 0.2f, 1});
  ui::Label("Notice", root, "Trading is not open yet", {0.5f, 0.5f}, {0, 0}, {640, 120}, 48);
  root.AddComponent<TradeSceneNotice>();
  BuildConnectionAlert();
}

}  // namespace cr
