#pragma once
// The collection screens of "GameScene", built under the scene's canvas root after the result
// screens so they draw over everything of the stage, and the stage buttons that open them:
//   UIManager::CollectionButton      -> "CollectionTest", the album with rewards: 12 slots
//       "Slot<i>" in the 3-column grid "btns" (rows: levels 0 to 3; columns: the page's three
//       lines), each with its reward button "Reward"; "NextPage", "PrePage", the labels "cntText",
//       "pageText", "stageText1".."stageText3"; the full-size view "ShowCurrentCard" (child 1 its
//       picture "img", pinch to zoom); "Lines" switches to
//     "Collection", the line album: six slots "Slot<s>" a page, its own "NextPage" / "PrePage",
//       "Cards" back to the album; a line opens
//     "ShowThree", the line viewer: levels 0 to 2, the get button "GetBtn", the stage label "Text",
//       "Back" to the line album, and its own "ShowCurrentCard" (picture "img", drag to move);
//   UIManager::EpicCollectionButton  -> "EpicGallery" (a second ShowThree, filled by UpdateEpicTest):
//       one epic card a special line, with its own "ShowCurrentCard".
// Every screen has "Close", which puts every one of them away and returns to the stage as it was;
// while any is open the runner is held (RunnerHold). A full-size view closes with its "Back".
namespace cr {

class GameObject;
class UIManager;

void BuildCollectionScreens(UIManager& ui, GameObject& root);

}  // namespace cr
