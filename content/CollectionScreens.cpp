#include "content/CollectionScreens.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/CardArt.h"
#include "content/CardFit.h"
#include "content/Catalogue.h"
#include "content/CollectionArt.h"
#include "content/GridFill.h"
#include "content/LevelCardsFit.h"
#include "content/RunnerHold.h"
#include "content/UiKit.h"
#include "engine/core/Debug.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "game/cards/LevelName.h"
#include "game/collection/Collection.h"
#include "game/collection/CollectionTest.h"
#include "game/collection/DragOnTouch.h"
#include "game/collection/PinchToZoom.h"
#include "game/collection/ShowThree.h"
#include "game/flow/UIManager.h"

namespace cr {
namespace {

using ui::kCentre;
using ui::kTop;
using ui::kBottom;
using ui::kGold;
using ui::kGreen;
using ui::kBadge;
using ui::kBadgeText;
using ui::Caption;

// Canvas units on the 720 x 1280 reference canvas; the bottom 100 units are the banner's. A phone's
// canvas is as wide and taller: the grids stretch between what stands above and below them and
// their cards grow with them (GridFill, CardFit).
constexpr float kTitleY = -62;
constexpr float kPageButtonsY = 190;  // a finger's width above the banner ad
constexpr float kGridBottom = 258;    // where a grid ends, a little above the page buttons
constexpr Vector2 kReference{720, 1280};
constexpr Vector2 kFullCard{480, 720};
constexpr float kFullCardWidest = 600;
constexpr float kDragBound = 140;  // how far a viewer's picture may be dragged off centre

const Color kAlbumBackdrop{0.06f, 0.05f, 0.14f, 1};
const Color kPanel{0.14f, 0.12f, 0.26f, 1};
const Color kAlbumSoft{0.75f, 0.74f, 0.88f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kCardBacking{0.97f, 0.96f, 1.0f, 1};
const Color kClose{0.85f, 0.25f, 0.3f, 1};
const Color kBlue{0.2f, 0.45f, 0.95f, 1};
const Color kPurple{0.5f, 0.3f, 0.85f, 1};

// For decoration only: with raycastTarget off, a picture lying over a button lets the press
// through to it.
Image& Picture(const std::string& name, GameObject& parent, const std::shared_ptr<Sprite>& sprite, Vector2 anchor,
               Vector2 pos, Vector2 size, Color tint = kWhite) {
  GameObject& go = GameObject::Create(name, parent);
  ui::Place(go, anchor, pos, size);
  Image& im = go.AddComponent<Image>(sprite);
  im.color = tint;
  im.raycastTarget = false;
  return im;
}

// A grid of `width` stretched from `top` below its screen's top edge to `bottom` above its bottom
// edge, its rows (`rowGap` apart as drawn) spread over that height.
GridLayoutGroup& FillingGrid(const std::string& name, GameObject& screen, float width, float top, float bottom,
                             float rowGap) {
  GameObject& grid = GameObject::Create(name, screen);
  RectTransform& rt = grid.AddComponent<RectTransform>();
  rt.anchorMin = {0.5f, 0};
  rt.anchorMax = {0.5f, 1};
  rt.sizeDelta = {width, 0};
  rt.SetOffsetMin({-width / 2, bottom});
  rt.SetOffsetMax({width / 2, -top});
  GridLayoutGroup& layout = grid.AddComponent<GridLayoutGroup>();
  layout.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout.childAlignment = TextAnchor::MiddleCenter;
  layout.spacing = {6, rowGap};
  grid.AddComponent<GridFill>().rowGap = rowGap;
  return layout;
}

// A card that grows with its parent: drawn `size` big in a parent `parentSize` big, never wider
// than `widest`.
void GrowsWithParent(GameObject& card, Vector2 size, Vector2 parentSize, float widest) {
  CardFit& fit = card.AddComponent<CardFit>();
  fit.size = size;
  fit.parentSize = parentSize;
  fit.maxWidth = widest;
}

// A full-screen screen that takes every press it does not use and holds the runner while it is up.
GameObject& ScreenPanel(const std::string& name, GameObject& root, const std::string& title) {
  // The panel comes back inactive, so the builders can add their component and fill its lists
  // before the screen is first shown.
  GameObject& screen = ui::FullPanel(name, root, kAlbumBackdrop);
  screen.AddComponent<RunnerHold>();
  Caption("Title", screen, title, kTop, {0, kTitleY}, {460, 72}, 50, kGold, true);
  screen.SetActive(false);
  return screen;
}

GameObject& CloseButton(GameObject& screen, std::function<void()> onClick) {
  return ui::MakeButton("Close", screen, "\u2715", {1, 1}, {-58, kTitleY}, {84, 84}, kClose, std::move(onClick));
}

GameObject& CornerButton(const std::string& name, GameObject& screen, const std::string& caption, Color color,
                         std::function<void()> onClick) {
  GameObject& b = ui::MakeButton(name, screen, caption, {0, 1}, {100, kTitleY}, {164, 84}, color, std::move(onClick));
  b.GetComponentInChildren<Text>(true)->fontSize = 28;
  return b;
}

// The small gold "AD" tag of a button paid for with a rewarded advertisement.
void AdTag(GameObject& button, Vector2 at) {
  GameObject& badge = ui::Panel("AdBadge", button, {1, 1}, at, {54, 32}, kBadge);
  badge.GetComponent<Image>()->raycastTarget = false;
  Caption("Text", badge, "AD", kCentre, {0, 0}, {54, 32}, 22, kBadgeText, true);
}

// A full-size view: child 0 a hint, child 1 the picture "img", child 2 "Back". The picture is the
// child the album puts back in the middle when it opens the view.
struct FullView {
  // These pointers serve only during building; each caller copies them into its component's
  // ShowCurrentCard and img.
  GameObject* view = nullptr;
  RawImage* img = nullptr;
};
FullView BuildFullView(GameObject& screen, const std::string& hint) {
  GameObject& view = ui::FullPanel("ShowCurrentCard", screen, Color{0.02f, 0.02f, 0.06f, 0.94f});
  Caption("Hint", view, hint, kTop, {0, -70}, {600, 50}, 30, kAlbumSoft);
  GameObject& picture = GameObject::Create("img", view);
  ui::Place(picture, kCentre, {0, 40}, kFullCard);
  RawImage& img = picture.AddComponent<RawImage>();
  GrowsWithParent(picture, kFullCard, kReference, kFullCardWidest);
  Ref<GameObject> self(view);
  ui::MakeButton("Back", view, "BACK", kBottom, {0, kPageButtonsY}, {260, 84}, kBlue, [self] {
    if (self) self->SetActive(false);
  });
  view.SetActive(false);
  return {&view, &img};
}

void PageButtons(GameObject& screen, std::function<void()> previous, std::function<void()> next) {
  ui::MakeButton("PrePage", screen, "\u25C0 PREV", kBottom, {-240, kPageButtonsY}, {190, 84}, kPurple,
                 std::move(previous));
  ui::MakeButton("NextPage", screen, "NEXT \u25B6", kBottom, {240, kPageButtonsY}, {190, 84}, kPurple, std::move(next));
}

// ---- the album with rewards -------------------------------------------------------------------

constexpr int kAlbumSlots = 12;
constexpr int kAlbumColumns = CollectionTest::kLinesPerPage;
constexpr Vector2 kAlbumCell{226, 198};
constexpr float kAlbumRowGap = 6;  // four rows and the page buttons over the banner on a 720 x 1280 screen
constexpr Vector2 kAlbumCard{132, 192};
constexpr float kAlbumCardWidest = 200;  // a cell's width less a little room on each side
constexpr float kAlbumTop = 212;         // below the stage labels

void BuildAlbumSlot(CollectionTest& album, GameObject& grid, int i) {
  const CollectionArtSet& art = CollectionArt::Get();
  GameObject& cell = GameObject::Create("Slot" + std::to_string(i), grid);
  cell.AddComponent<RectTransform>();

  // frames[i]: its Image is the locked card's cover.
  GameObject& frame = GameObject::Create("Frame", cell);
  ui::Place(frame, kCentre, {0, 0}, kAlbumCard);
  frame.AddComponent<Image>(art.lockedCardSprite).raycastTarget = false;
  GrowsWithParent(frame, kAlbumCard, kAlbumCell, kAlbumCardWidest);

  // Child 0: the card (buttons[i], the grandparent of Images[i]).
  GameObject& card = GameObject::Create("Card", frame);
  card.AddComponent<RectTransform>().Stretch();
  card.AddComponent<Image>().color = kCardBacking;
  card.AddComponent<Button>();
  GameObject& holder = GameObject::Create("Art", card);
  holder.AddComponent<RectTransform>().Stretch({3, 3}, {3, 3});
  GameObject& picture = GameObject::Create("Image", holder);
  picture.AddComponent<RectTransform>().Stretch();
  picture.AddComponent<Image>().raycastTarget = false;
  GameObject& framePicture = GameObject::Create("frame", holder);  // child AlbumSlot::kFramePictureChild
  framePicture.AddComponent<RectTransform>().Stretch({-4, -4}, {-4, -4});
  framePicture.AddComponent<RawImage>().raycastTarget = false;

  // Child 1: the locked look, which says the level of the card it stands for (row r is level r).
  GameObject& lock = GameObject::Create("Lock", frame);
  lock.AddComponent<RectTransform>().Stretch();
  Picture("Padlock", lock, art.padlockSprite, kCentre, {0, 18}, {44, 50});
  Caption("Level", lock, LevelName(i / kAlbumColumns), kTop, {0, -22}, {kAlbumCard.x, 30}, 24, kGold, true);

  // Child 2: the reward button.
  GameObject& reward = ui::MakeButton("Reward", frame, "GET", kBottom, {0, 42}, {124, 84}, kGreen);
  reward.GetComponentInChildren<Text>(true)->fontSize = 28;
  AdTag(reward, {-6, 4});
  reward.SetActive(false);

  // Child 3, the last: the owned look. Above the bottom row an arrow to the next level (hidden when
  // the slot below is empty); on the bottom row the epic tag.
  if (i < kAlbumSlots - kAlbumColumns) {
    Picture("Next", frame, art.chevronSprite, kBottom, {0, -4}, {26, 16}, kGold);
  } else {
    GameObject& tag = ui::Panel("Next", frame, kTop, {0, -2}, {84, 24}, kGold);
    tag.GetComponent<Image>()->raycastTarget = false;
    Caption("Text", tag, "EPIC", kCentre, {0, 0}, {84, 24}, 17, kBadgeText, true);
  }

  album.buttons.emplace_back(&card);
  album.frames.emplace_back(&frame);
  album.Images.emplace_back(&picture);
  album.reward.emplace_back(&reward);
}

// Call it only after BuildAlbumSlot has added entry i, as the lists are indexed without a bounds
// check. A false result is merely logged by the caller, and the screen is still built.
bool CheckAlbumSlot(const CollectionTest& album, int i) {
  // The redraw reaches these parts by index; a slot built otherwise would show the wrong things.
  const GameObject& frame = *album.frames[static_cast<std::size_t>(i)];
  const GameObject& picture = *album.Images[static_cast<std::size_t>(i)];
  const Transform* holder = picture.transform().parent();
  // The order of the tests matters: the holder is checked for null before its parent is read, and
  // its child count before GetChild is called. The picture's grandparent must be the very button
  // stored under the same index.
  return frame.transform().childCount() == 4 &&
         &frame.transform().GetChild(0).gameObject() == album.buttons[static_cast<std::size_t>(i)].get() && holder &&
         holder->parent() == &album.buttons[static_cast<std::size_t>(i)]->transform() &&
         holder->childCount() > AlbumSlot::kFramePictureChild &&
         holder->GetChild(AlbumSlot::kFramePictureChild).gameObject().GetComponent<RawImage>() != nullptr;
}

GameObject& BuildAlbum(GameObject& root, const std::function<void()>& closeAll, std::function<void()> toLines) {
  GameObject& screen = ScreenPanel("CollectionTest", root, "CARD ALBUM");
  CollectionTest& album = screen.AddComponent<CollectionTest>();
  CloseButton(screen, closeAll);
  CornerButton("Lines", screen, "LINES", kBlue, std::move(toLines));

  GameObject& counter = ui::Panel("Counter", screen, kTop, {-170, -136}, {300, 52}, kPanel);
  counter.GetComponent<Image>()->raycastTarget = false;
  Caption("CounterLabel", counter, "CARDS", {0, 0.5f}, {62, 0}, {110, 44}, 24, kAlbumSoft);
  album.cntText = &Caption("cntText", counter, "0/0", {1, 0.5f}, {-84, 0}, {160, 44}, 32, kWhite, true);
  GameObject& page = ui::Panel("Page", screen, kTop, {170, -136}, {300, 52}, kPanel);
  page.GetComponent<Image>()->raycastTarget = false;
  Caption("PageLabel", page, "PAGE", {0, 0.5f}, {58, 0}, {100, 44}, 24, kAlbumSoft);
  album.pageText = &Caption("pageText", page, "1/1", {1, 0.5f}, {-84, 0}, {160, 44}, 32, kWhite, true);

  Ref<Text>* labels[] = {&album.stageText1, &album.stageText2, &album.stageText3};
  for (int c = 0; c < kAlbumColumns; ++c) {
    const float x = (static_cast<float>(c) - 1) * (kAlbumCell.x + 6);
    *labels[c] =
        &Caption("stageText" + std::to_string(c + 1), screen, "Stage", kTop, {x, -190}, {220, 40}, 28, kGold, true);
  }

  // On the reference canvas the four rows fill the grid at their drawn height.
  static_assert(kReference.y - kAlbumTop - kGridBottom == 4 * kAlbumCell.y + 3 * kAlbumRowGap);
  GridLayoutGroup& layout = FillingGrid("btns", screen, 3 * kAlbumCell.x + 2 * 6, kAlbumTop, kGridBottom, kAlbumRowGap);
  GameObject& grid = layout.gameObject();
  layout.cellSize = kAlbumCell;
  layout.constraintCount = kAlbumColumns;
  album.btns = &grid;
  album.imageCnt = kAlbumSlots;
  for (int i = 0; i < kAlbumSlots; ++i) {
    BuildAlbumSlot(album, grid, i);
    if (!CheckAlbumSlot(album, i))
      Debug::LogError("CollectionScreens: album slot " + std::to_string(i) + " is not laid out as the album reads it");
  }

  Ref<CollectionTest> a(album);
  PageButtons(
      screen,
      [a] {
        if (a) a->PrePage();
      },
      [a] {
        if (a) a->NextPage();
      });
  Caption("Hint", screen, "Locked? Watch an ad to get it", kBottom, {0, kPageButtonsY}, {280, 84}, 22, kAlbumSoft);

  const FullView full = BuildFullView(screen, "Pinch to zoom");
  album.ShowCurrentCard = full.view;
  album.img = full.img;
  PinchToZoom& pinch = full.img->gameObject().AddComponent<PinchToZoom>();
  pinch._zoomTargetRt = full.img->gameObject().GetComponent<RectTransform>();
  return screen;
}

// ---- the line album ----------------------------------------------------------------------------

constexpr Vector2 kLineCell{226, 340};
constexpr Vector2 kLineCard{196, 294};
constexpr float kLineCardWidest = 216;
constexpr float kLinesTop = 180;  // below the subtitle

GameObject& BuildLines(GameObject& root, const std::function<void()>& closeAll, std::function<void()> toAlbum) {
  const CollectionArtSet& art = CollectionArt::Get();
  GameObject& screen = ScreenPanel("Collection", root, "CARD LINES");
  Collection& lines = screen.AddComponent<Collection>();
  CloseButton(screen, closeAll);
  CornerButton("Cards", screen, "\u25C0 CARDS", kBlue, std::move(toAlbum));
  Caption("Subtitle", screen, "Tap a card line to see its levels", kTop, {0, -132}, {640, 44}, 28, kAlbumSoft);

  // The two rows share the height down to the page buttons, the reference canvas's too.
  GridLayoutGroup& layout = FillingGrid("Slots", screen, 3 * kLineCell.x + 12, kLinesTop, kGridBottom, 10);
  GameObject& grid = layout.gameObject();
  layout.cellSize = kLineCell;
  layout.constraintCount = 3;
  for (int s = 0; s < Collection::kSlots; ++s) {
    GameObject& cell = GameObject::Create("Slot" + std::to_string(s), grid);
    cell.AddComponent<RectTransform>();
    GameObject& frame = GameObject::Create("Frame", cell);
    ui::Place(frame, kCentre, {0, 14}, kLineCard);
    GrowsWithParent(frame, kLineCard, kLineCell, kLineCardWidest);
    GameObject& card = GameObject::Create("Card", frame);  // child 0
    card.AddComponent<RectTransform>().Stretch();
    card.AddComponent<Image>().color = kCardBacking;
    card.AddComponent<Button>();
    GameObject& picture = GameObject::Create("Image", card);
    picture.AddComponent<RectTransform>().Stretch({4, 4}, {4, 4});
    picture.AddComponent<Image>().raycastTarget = false;
    GameObject& lock = GameObject::Create("Lock", frame);  // child Collection::kLockedChild
    lock.AddComponent<RectTransform>().Stretch();
    lock.AddComponent<Image>(art.lockedCardSprite).raycastTarget = false;
    Picture("Padlock", lock, art.padlockSprite, kCentre, {0, 40}, {56, 64});
    GameObject& badge = GameObject::Create("Badge", frame);  // child 2: nothing for now
    badge.AddComponent<RectTransform>().Stretch();
    GameObject& shine = ui::Panel("Shine", frame, kBottom, {0, -14}, {116, 34}, kGold);  // Collection::kOwnedChild
    shine.GetComponent<Image>()->raycastTarget = false;
    Caption("Text", shine, "VIEW \u25B6", kCentre, {0, 0}, {116, 34}, 20, kBadgeText, true);
    lines.buttons.emplace_back(&card);
    lines.frames.emplace_back(&frame);
    lines.Images.emplace_back(&picture);
  }

  Ref<Collection> c(lines);
  PageButtons(
      screen,
      [c] {
        if (c) c->PrePage();
      },
      [c] {
        if (c) c->NextPage();
      });
  return screen;
}

// ---- the line viewer and the epic gallery ------------------------------------------------------

constexpr Vector2 kViewerCard{210, 315};
constexpr float kGalleryTop = 190;  // below the subtitle
constexpr float kEpicCardWidest = 300;

GameObject& BuildViewer(GameObject& root, const std::function<void()>& closeAll, const CardArtSet& cards) {
  const CollectionArtSet& art = CollectionArt::Get();
  GameObject& screen = ScreenPanel("ShowThree", root, "CARD LEVELS");
  ShowThree& viewer = screen.AddComponent<ShowThree>();
  // The stage label first: "ShowThree/Text" finds it before any button's caption.
  Text& stage = Caption("Text", screen, "Stage", kTop, {0, -150}, {400, 60}, 40, kWhite, true);
  viewer.Text = &stage.gameObject();
  CloseButton(screen, closeAll);
  Ref<GameObject> self(screen);
  CornerButton("Back", screen, "\u25C0 BACK", kBlue, [self] {
    if (self) self->SetActive(false);
  });

  LevelCardsFit& fit = screen.AddComponent<LevelCardsFit>();
  for (int l = 0; l < ShowThree::kLevels; ++l) {
    GameObject& entry = GameObject::Create("Level" + std::to_string(l), screen);
    const Vector2 at{(static_cast<float>(l) - 1) * 232, 150};
    fit.cards.emplace_back(&ui::Place(entry, kCentre, at, kViewerCard));
    if (l < LevelCardsFit::kCards) fit.drawn.cards[static_cast<std::size_t>(l)] = {at, kViewerCard};
    Image& im = entry.AddComponent<Image>();
    entry.AddComponent<Button>();
    GameObject& cover = GameObject::Create("Cover", entry);  // ShowThree::kCoverChild
    cover.AddComponent<RectTransform>().Stretch();
    cover.AddComponent<Image>(art.lockedCardSprite).raycastTarget = false;
    Picture("Padlock", cover, art.padlockSprite, kCentre, {0, 40}, {56, 64});
    GameObject& owned = GameObject::Create("Owned", entry);  // ShowThree::kOwnedChild
    owned.AddComponent<RectTransform>().Stretch({-6, -6}, {-6, -6});
    RawImage& levelFrame = owned.AddComponent<RawImage>(cards.frames.at(static_cast<std::size_t>(l)));
    levelFrame.raycastTarget = false;
    Caption("Caption", entry, LevelName(l), kBottom, {0, -30}, {200, 40}, 30, kGold, true);
    viewer.imgs.emplace_back(&im);
  }

  const Vector2 getAt{0, -110}, hintAt{0, -220};
  GameObject& get = ui::MakeButton("GetBtn", screen, "PLAY THE STAGE AGAIN", kCentre, getAt, {500, 100}, kGreen);
  Text& getCaption = *get.GetComponentInChildren<Text>(true);
  getCaption.fontSize = 32;
  getCaption.gameObject().GetComponent<RectTransform>()->Stretch({16, 0}, {72, 0});  // clear of the tag
  AdTag(get, {-30, -50});
  get.SetActive(false);
  viewer.getButton = &get;
  Text& hint = Caption("Hint", screen, "Tap a card to see it up close", kCentre, hintAt, {600, 40}, 26, kAlbumSoft);
  fit.getButton = get.GetComponent<RectTransform>();
  fit.hint = hint.gameObject().GetComponent<RectTransform>();
  fit.drawn.getButton = getAt;
  fit.drawn.hint = hintAt;

  const FullView full = BuildFullView(screen, "Drag to look around");
  viewer.ShowCurrentCard = full.view;
  viewer.img = full.img;
  DragOnTouch& drag = full.img->gameObject().AddComponent<DragOnTouch>();
  drag.ImagePosition = &full.img->transform();
  drag.min = -kDragBound;
  drag.max = kDragBound;
  return screen;
}

GameObject& BuildGallery(GameObject& root, const std::function<void()>& closeAll, const CardArtSet& cards) {
  const CollectionArtSet& art = CollectionArt::Get();
  const Catalogue& catalogue = Catalogue::Get();
  GameObject& screen = ScreenPanel("EpicGallery", root, "EPIC CARDS");
  ShowThree& gallery = screen.AddComponent<ShowThree>();
  CloseButton(screen, closeAll);
  Caption("Subtitle", screen, "Watch an ad to win a rival's epic card", kTop, {0, -132}, {640, 44}, 28, kAlbumSoft);

  // Two columns, as many rows as the special lines need, within the screen between title and banner;
  // on a taller screen the rows share the height and the cards grow.
  const int n = static_cast<int>(catalogue.specialLines.size());
  const int rows = std::max(1, (n + 1) / 2);
  const float rowHeight = std::min(450.0f, 900.0f / static_cast<float>(rows));
  const Vector2 card{(rowHeight - 60) * 2 / 3, rowHeight - 60};
  const Vector2 cell{card.x + 60, rowHeight};
  GridLayoutGroup& grid = FillingGrid("Epics", screen, 2 * cell.x, kGalleryTop,
                                      kReference.y - kGalleryTop - static_cast<float>(rows) * rowHeight, 0);
  grid.cellSize = cell;
  grid.spacing.x = 0;
  grid.constraintCount = 2;
  for (int i = 0; i < n; ++i) {
    GameObject& slot = GameObject::Create("Slot" + std::to_string(i), grid.gameObject());
    slot.AddComponent<RectTransform>();
    GameObject& entry = GameObject::Create("Epic" + std::to_string(i), slot);
    ui::Place(entry, kCentre, {0, 20}, card);
    GrowsWithParent(entry, card, cell, kEpicCardWidest);
    Image& backing = entry.AddComponent<Image>();
    backing.color = Color{0, 0, 0, 0};  // only takes the press; the card and its cover are drawn above
    entry.AddComponent<Button>();
    GameObject& holder = GameObject::Create("Card", entry);  // ShowThree::kEpicCardChild
    holder.AddComponent<RectTransform>().Stretch({4, 4}, {4, 4});
    GameObject& picture = GameObject::Create("Image", holder);
    picture.AddComponent<RectTransform>().Stretch();
    picture.AddComponent<Image>().raycastTarget = false;
    GameObject& frame = GameObject::Create("Frame", holder);
    frame.AddComponent<RectTransform>().Stretch({-6, -6}, {-6, -6});
    frame.AddComponent<RawImage>(cards.frames.back()).raycastTarget = false;
    GameObject& cover = GameObject::Create("Cover", entry);  // ShowThree::kEpicCoverChild
    cover.AddComponent<RectTransform>().Stretch();
    cover.AddComponent<Image>(art.lockedCardSprite).raycastTarget = false;
    Picture("Padlock", cover, art.padlockSprite, kCentre, {0, 30}, {56, 64});
    // Whose epic card it is, locked or not.
    Caption("Text", cover, catalogue.specialLines[static_cast<std::size_t>(i)].name, kBottom, {0, -24},
            {card.x + 40, 36}, 26, kAlbumSoft, true);
    GameObject& name = GameObject::Create("Name", entry);  // ShowThree::kEpicOwnedChild
    name.AddComponent<RectTransform>().Stretch();
    Caption("Text", name, catalogue.specialLines[static_cast<std::size_t>(i)].name, kBottom, {0, -24},
            {card.x + 40, 36}, 26, kGold, true);
    // ShowThree::kEpicRewardChild: a locked card is won for a rewarded advertisement.
    GameObject& reward = ui::MakeButton("Reward", entry, "GET", kBottom, {0, 56}, {160, 84}, kGreen);
    reward.GetComponentInChildren<Text>(true)->fontSize = 30;
    AdTag(reward, {-6, 6});
    reward.SetActive(false);
    gallery.imgs.emplace_back(&backing);
  }

  const FullView full = BuildFullView(screen, "Drag to look around");
  gallery.ShowCurrentCard = full.view;
  gallery.img = full.img;
  DragOnTouch& drag = full.img->gameObject().AddComponent<DragOnTouch>();
  drag.ImagePosition = &full.img->transform();
  drag.min = -kDragBound;
  drag.max = kDragBound;
  return screen;
}

// The full-size view of a screen: the component's ShowCurrentCard.
GameObject* FullViewOf(GameObject& screen) {
  // The line album has neither component and so gives null, which the close action skips.
  if (auto* a = screen.GetComponent<CollectionTest>()) return a->ShowCurrentCard.get();
  if (auto* v = screen.GetComponent<ShowThree>()) return v->ShowCurrentCard.get();
  return nullptr;
}

// A missing button, or an object without a Button, is passed over silently and the action is
// dropped. Listeners already on the button stay.
void OnClick(const Ref<GameObject>& button, std::function<void()> action) {
  if (!button) return;
  if (auto* b = button->GetComponent<Button>()) b->onClick.AddListener(std::move(action));
}

}  // namespace

// The stage's two collection buttons must be set on the UIManager before this call; otherwise the
// screens are built but nothing opens them.
void BuildCollectionScreens(UIManager& ui, GameObject& root) {
  const CardArtSet& cards = CardArt::Get();
  struct Screens {
    Ref<GameObject> album, lines, viewer, gallery;
  };
  // Still empty when the actions below capture it. They share this one record, so filling it later
  // reaches them all, and an entry not yet set is skipped.
  auto screens = std::make_shared<Screens>();
  // Close on any screen puts all of them away, their full-size views too, and the runner goes on.
  const std::function<void()> closeAll = [screens] {
    for (const Ref<GameObject>* s : {&screens->album, &screens->lines, &screens->viewer, &screens->gallery}) {
      if (!*s) continue;
      // The view is hidden along with its screen, so that the next opening starts at the cards and
      // not at the picture left open.
      if (GameObject* view = FullViewOf(**s)) view->SetActive(false);
      (*s)->SetActive(false);
    }
  };
  // Takes the two screens as members of the record, since the objects do not exist yet. If either
  // is missing nothing changes, so a screen is never hidden without the other being shown.
  auto swap = [screens](Ref<GameObject> Screens::*from, Ref<GameObject> Screens::*to) {
    return [screens, from, to] {
      if (!(screens.get()->*from) || !(screens.get()->*to)) return;
      (screens.get()->*from)->SetActive(false);
      (screens.get()->*to)->SetActive(true);
    };
  };

  // Build order is drawing order: the viewer comes after the album and the line album because it
  // opens over them.
  GameObject& album = BuildAlbum(root, closeAll, swap(&Screens::album, &Screens::lines));
  GameObject& lines = BuildLines(root, closeAll, swap(&Screens::lines, &Screens::album));
  GameObject& viewer = BuildViewer(root, closeAll, cards);
  GameObject& gallery = BuildGallery(root, closeAll, cards);
  *screens = Screens{&album, &lines, &viewer, &gallery};
  // Both albums are given the same viewer, which can be linked only now that it has been built.
  album.GetComponent<CollectionTest>()->ShowThree = &viewer;
  lines.GetComponent<Collection>()->ShowThree = &viewer;

  Ref<GameObject> albumRef(album), galleryRef(gallery);
  OnClick(ui.CollectionButton, [albumRef] {
    if (albumRef) albumRef->SetActive(true);
  });
  OnClick(ui.EpicCollectionButton, [galleryRef] {
    if (!galleryRef) return;
    galleryRef->SetActive(true);
    // Runs at each opening, after the gallery is switched on, so the cards show what the player
    // owns at that moment.
    if (auto* g = galleryRef->GetComponent<ShowThree>()) g->UpdateEpicTest();
  });
}

}  // namespace cr
