/*
 * Drives the engine frame by frame and checks the order of component hooks, the timing of
 * destruction and scene loads, and how exceptions are contained. The tests build objects directly
 * or through a scene builder, advance time with Frames, then compare the strings that hooks pushed
 * into the shared HookLog, or state read back from the engine, with what is expected. Hooks such
 * as Awake and OnEnable run during setup calls, so many tests clear the log just before the step
 * they measure. Where a clear stands therefore decides which entries an expected list must hold.
 */
#include <gtest/gtest.h>

#include "engine/Probe.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/scene/Application.h"

namespace cr::test {
namespace {

using Log = std::vector<std::string>;

TEST_F(EngineTest, SceneLoadCallsAwakeAndEnableInHierarchyOrderThenStartBeforeUpdate) {
  Subscription loaded;
  SceneManager::SetBuildList({{"First", [] {
                                 GameObject& root = GameObject::Create("Root");
                                 root.AddComponent<Probe>("root");
                                 GameObject& child = GameObject::Create("Child", root);
                                 child.AddComponent<Probe>("child");
                                 GameObject& off = GameObject::Create("Off", root);
                                 off.AddComponent<Probe>("off");
                                 // Hooks are held back until the builder returns, so an object
                                 // switched off here logs nothing at all, not even Awake.
                                 off.SetActive(false);
                                 GameObject::Create("Second").AddComponent<Probe>("second");
                                 // Nothing runs while the builder is still wiring the scene.
                                 EXPECT_TRUE(HookLog().empty());
                               }}});
  // Subscribed before the load so that its entry lands in the same log. Coming last there, it
  // shows that handlers run after the new objects' Awake and OnEnable.
  loaded =
      SceneManager::sceneLoaded().Subscribe([](Scene& s, LoadSceneMode) { HookLog().push_back("loaded:" + s.name); });
  SceneManager::LoadScene("First");
  // Awake and OnEnable alternate object by object, and Root's subtree is finished before the next
  // root object begins.
  EXPECT_EQ(HookLog(), (Log{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable", "second.Awake",
                            "second.OnEnable", "loaded:First"}));
  HookLog().clear();
  Frames(1);
  // The Starts of all three active objects come before the first Update, rather than Start and
  // Update alternating per object.
  EXPECT_EQ(HookLog(),
            (Log{"root.Start", "child.Start", "second.Start", "root.Update", "child.Update", "second.Update"}));
}

TEST_F(EngineTest, ActivationAwakesOnceAndEnablesEachTime) {
  GameObject& parent = GameObject::Create("Parent");
  GameObject& go = GameObject::Create("Go", parent);
  go.SetActive(false);
  go.AddComponent<Probe>("p");
  EXPECT_TRUE(HookLog().empty());  // inactive: no Awake yet

  go.SetActive(true);
  go.SetActive(false);
  go.SetActive(true);
  parent.SetActive(false);  // the child leaves the hierarchy's active part too
  // Two activations give one Awake but two OnEnable entries. The last OnDisable comes from the
  // parent going inactive, which leaves the child's own flag set, as the two checks below confirm.
  EXPECT_EQ(HookLog(), (Log{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable", "p.OnDisable"}));
  EXPECT_FALSE(go.activeInHierarchy());
  EXPECT_TRUE(go.activeSelf());
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  struct Killer : MonoBehaviour {
    CR_COMPONENT(Killer)
    Ref<GameObject> victim;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      Destroy(*victim);
      // Read in the same Update, right after Destroy: the reference still converts to true because
      // the object lives until the frame ends.
      sawAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  GameObject& victim = GameObject::Create("Victim");
  victim.AddComponent<Probe>("v");
  Ref<Probe> probeRef = victim.GetComponent<Probe>();
  auto& killer = GameObject::Create("Killer").AddComponent<Killer>();
  killer.victim = &victim;
  Frames(1);
  EXPECT_TRUE(killer.sawAliveAfterDestroy);
  EXPECT_FALSE(killer.victim);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(Engine::Get().Find("Victim"), nullptr);
  EXPECT_EQ(HookLog().back(), "v.OnDestroy");
}

// Each per-frame hook walks only the components whose class overrides it; the walks keep the order
// the components joined in while some leave (freed mid-walk) and others join (copies).
TEST_F(EngineTest, EachHookReachesItsOverridersInOrderWhileOthersLeaveAndJoin) {
  struct Late : MonoBehaviour {
    CR_COMPONENT(Late)
    void LateUpdate() override { HookLog().push_back(name() + ".LateUpdate"); }
  };
  struct Fixed : MonoBehaviour {
    CR_COMPONENT(Fixed)
    void FixedUpdate() override { HookLog().push_back(name() + ".FixedUpdate"); }
  };
  struct Freer : MonoBehaviour {
    CR_COMPONENT(Freer)
    Ref<GameObject> victim;
    void Update() override {
      HookLog().push_back("freer.Update");
      // Frees the object in the middle of the Update walk, just before its own Probe would be
      // reached. The walk has to pass over the freed component and still reach the one after it.
      if (victim) Engine::Get().DestroyImmediate(*victim);
    }
  };
  GameObject::Create("late1").AddComponent<Late>();
  auto& freer = GameObject::Create("Freer").AddComponent<Freer>();
  GameObject& victim = GameObject::Create("Victim");
  victim.AddComponent<Probe>("v");
  victim.AddComponent<Late>();
  GameObject::Create("fixed").AddComponent<Fixed>();
  GameObject& late2 = GameObject::Create("late2");
  late2.AddComponent<Late>();
  GameObject::Create("after").AddComponent<Probe>("after");
  // Advancing by exactly one fixed step makes FixedUpdate run once per frame, so the expected
  // lists can name it once.
  const double step = Time::fixedDeltaTime;  // one fixed step a frame
  Frames(1, step);
  HookLog().clear();
  Frames(1, step);
  // Late logs its object's name while Probe logs the tag it was given, so the same object shows up
  // as both "Victim" and "v".
  EXPECT_EQ(HookLog(), (Log{"fixed.FixedUpdate", "freer.Update", "v.Update", "after.Update", "late1.LateUpdate",
                            "Victim.LateUpdate", "late2.LateUpdate"}));

  freer.victim = &victim;
  // The copy joins after everything else, so it ticks last. It is renamed before the frame because
  // Late reads the name at the moment it logs.
  Instantiate(late2).name = "copy";
  HookLog().clear();
  Frames(1, step);
  // DestroyImmediate runs the victim's OnDisable and OnDestroy inside freer.Update, so they sit
  // between that entry and after.Update. Neither v.Update nor Victim.LateUpdate follows.
  EXPECT_EQ(HookLog(), (Log{"fixed.FixedUpdate", "freer.Update", "v.OnDisable", "v.OnDestroy", "after.Update",
                            "late1.LateUpdate", "late2.LateUpdate", "copy.LateUpdate"}));
  HookLog().clear();
  Frames(1, step);
  EXPECT_EQ(HookLog(), (Log{"fixed.FixedUpdate", "freer.Update", "after.Update", "late1.LateUpdate",
                            "late2.LateUpdate", "copy.LateUpdate"}));
}

TEST_F(EngineTest, StartComesOnceAComponentWaitingForItIsActivatedOrEnabled) {
  GameObject& off = GameObject::Create("Off");
  off.SetActive(false);
  off.AddComponent<Probe>("off");
  auto& disabled = GameObject::Create("Disabled").AddComponent<Probe>("disabled");
  // The object was active when the Probe was added, so Awake has already run. Enabling it later
  // logs OnEnable and Start only, unlike "off", which still owes its Awake.
  disabled.SetEnabled(false);
  Frames(3);
  HookLog().clear();
  off.SetActive(true);
  Frames(1);
  disabled.SetEnabled(true);
  Frames(1);
  // In the second frame disabled.Start precedes off.Update although "off" joined earlier: pending
  // Starts are handled before the Updates.
  EXPECT_EQ(HookLog(), (Log{"off.Awake", "off.OnEnable", "off.Start", "off.Update", "disabled.OnEnable",
                            "disabled.Start", "off.Update", "disabled.Update"}));
}

// A component enters the per-frame walks when its Start comes, but at the place it joined in: one
// that starts later than those created after it still ticks before them.
TEST_F(EngineTest, AComponentThatStartsLateTicksInTheOrderItJoinedIn) {
  GameObject& early = GameObject::Create("Early");
  early.SetActive(false);
  early.AddComponent<Probe>("early");
  GameObject::Create("Middle").AddComponent<Probe>("middle");
  auto& disabled = GameObject::Create("Disabled").AddComponent<Probe>("disabled");
  disabled.SetEnabled(false);
  GameObject::Create("Last").AddComponent<Probe>("last");
  Frames(1);
  HookLog().clear();
  disabled.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(HookLog(), (Log{"disabled.OnEnable", "disabled.Start", "middle.Update", "disabled.Update", "last.Update"}));
  early.SetActive(true);
  // Clearing after the activation drops the Awake and OnEnable it logged at once, so the list
  // below begins with Start.
  HookLog().clear();
  Frames(1);
  EXPECT_EQ(HookLog(),
            (Log{"early.Start", "early.Update", "middle.Update", "disabled.Update", "last.Update"}));
}

TEST_F(EngineTest, AStartThatFreesAComponentStillWaitingForItsStartSkipsIt) {
  struct Freer : MonoBehaviour {
    CR_COMPONENT(Freer)
    Ref<GameObject> victim;
    void Start() override { Engine::Get().DestroyImmediate(*victim); }
  };
  auto& freer = GameObject::Create("Freer").AddComponent<Freer>();
  GameObject& victim = GameObject::Create("Victim");
  victim.AddComponent<Probe>("v");
  GameObject::Create("After").AddComponent<Probe>("after");
  // Can be set after the component is added because Start waits for the next frame; Start
  // dereferences it without a check.
  freer.victim = &victim;
  HookLog().clear();
  Frames(1);
  // The victim was awake and enabled, so it gets OnDisable and OnDestroy, but its pending Start is
  // dropped and the one queued behind it still runs.
  EXPECT_EQ(HookLog(), (Log{"v.OnDisable", "v.OnDestroy", "after.Start", "after.Update"}));
}

TEST_F(EngineTest, AFrameStartActionThatRemovesItselfOrAnotherSkipsNoOtherAction) {
  Log ran;
  int self = 0, victim = 0;
  // Captured by reference because the id is known only once the call returns; the action first
  // runs in a later frame, when the id is set.
  self = Engine::Get().AddFrameStartAction([&] {
    ran.push_back("self");
    Engine::Get().RemoveFrameStartAction(self);
  });
  Engine::Get().AddFrameStartAction([&] {
    ran.push_back("next");
    Engine::Get().RemoveFrameStartAction(victim);
  });
  victim = Engine::Get().AddFrameStartAction([&] { ran.push_back("victim"); });
  Engine::Get().AddFrameStartAction([&] { ran.push_back("last"); });
  Frames(2);
  // Frame one runs self, next, last, since "next" removes the victim before its turn. Frame two
  // runs next, last, and removing the victim's id a second time disturbs nothing.
  EXPECT_EQ(ran, (Log{"self", "next", "last", "next", "last"}));
}

TEST_F(EngineTest, WhatASceneLoadedHandlerFrameActionOrWaitConditionThrowsIsLoggedAndFramesGoOn) {
  struct Waiter : MonoBehaviour {
    CR_COMPONENT(Waiter)
    void Start() override {
      // Asked once as the wait begins (false), then by the frame loop, where it throws.
      StartCoroutine([]() -> Routine {
        // The first call sees asked == 0 and returns false, so the routine suspends. The next sees
        // 1 and throws an int, which is no std::exception and is therefore logged as unknown.
        co_await WaitUntil([asked = 0]() mutable -> bool {
          if (asked++ > 0) throw 7;
          return false;
        });
      }());
    }
  };
  SceneManager::SetBuildList({{"Next", [] { GameObject::Create("W").AddComponent<Waiter>(); }}});
  // Left empty on purpose: using it in the first handler throws, and the second handler must still
  // be called.
  Ref<GameObject> gone;
  Log ran;
  const Subscription first =
      SceneManager::sceneLoaded().Subscribe([&](Scene&, LoadSceneMode) { gone->SetActive(true); });
  const Subscription second =
      SceneManager::sceneLoaded().Subscribe([&](Scene&, LoadSceneMode) { ran.push_back("second"); });
  Engine::Get().AddFrameStartAction([] { throw 1; });
  // Static so that the lambda can use it without a capture.
  static int load = 0;
  load = Engine::Get().AddFrameStartAction([] {
    SceneManager::LoadScene("Next");
    Engine::Get().RemoveFrameStartAction(load);
  });
  Frames(3);
  EXPECT_EQ(ran, (Log{"second"}));
  // An exception must not leave the engine marked as inside a frame, nor keep the routine whose
  // condition threw, which the zero count below checks.
  EXPECT_FALSE(Engine::Get().inFrame());
  EXPECT_TRUE(Debug::Contains("sceneLoaded handler threw: missing reference to a GameObject"));
  EXPECT_TRUE(Debug::Contains("frame-start action threw: unknown exception"));
  EXPECT_TRUE(Debug::Contains("Waiter on 'W': a wait condition threw: unknown exception"));
  EXPECT_EQ(Engine::Get().runningRoutines(), 0u);
}

TEST_F(EngineTest, DeadReferenceThrowsAndTheFrameGoesOn) {
  struct User : MonoBehaviour {
    CR_COMPONENT(User)
    Ref<Transform> target;
    int updates = 0;
    void Update() override {
      // Counted before the line that throws, so a count of 2 after two frames shows that the
      // component goes on being updated.
      ++updates;
      target->SetLocalPosition({1, 2, 3});  // throws once the target is gone
    }
  };
  GameObject& t = GameObject::Create("Target");
  auto& user = GameObject::Create("User").AddComponent<User>();
  user.target = &t.transform();
  // Called outside a frame, Destroy takes effect at once: the reference is already empty on the
  // next line, with no frame in between.
  Destroy(t);
  EXPECT_FALSE(user.target);
  EXPECT_THROW(*user.target, MissingReference);
  Frames(2);
  EXPECT_EQ(user.updates, 2);
  EXPECT_TRUE(Debug::Contains("User on 'User' threw in Update: missing reference to a Transform"));
}

TEST_F(EngineTest, PauseIsReportedOnlyOnChangeAndStopsFrames) {
  GameObject::Create("P").AddComponent<Probe>("p");
  Frames(1);
  HookLog().clear();
  Application::Pause();
  Application::Pause();
  const long long frames = Time::frameCount;
  Frames(3);
  EXPECT_EQ(Time::frameCount, frames);
  Application::Resume();
  Application::Resume();
  // Pause and Resume are logged once despite the doubled calls, and no p.Update appears from the
  // three frames asked for while paused.
  EXPECT_EQ(HookLog(), (Log{"p.Pause", "p.Resume"}));
}

TEST_F(EngineTest, SceneLoadKeepsOnlyKeptObjects) {
  SceneManager::SetBuildList({{"A",
                               [] {
                                 GameObject& kept = GameObject::Create("Kept");
                                 kept.AddComponent<Probe>("kept");
                                 DontDestroyOnLoad(kept);
                                 GameObject::Create("Plain").AddComponent<Probe>("plain");
                               }},
                              {"B", [] { GameObject::Create("FromB"); }}});
  SceneManager::LoadScene("A");
  Frames(1);
  HookLog().clear();
  SceneManager::LoadScene("B");
  // No frame is run after LoadScene: outside a frame the switch is complete when the call returns.
  EXPECT_NE(Engine::Get().Find("Kept"), nullptr);
  EXPECT_EQ(Engine::Get().Find("Plain"), nullptr);
  EXPECT_NE(Engine::Get().Find("FromB"), nullptr);
  EXPECT_EQ(HookLog(), (Log{"plain.OnDisable", "plain.OnDestroy"}));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
}

TEST_F(EngineTest, LoadRequestedInAFrameHappensAtItsEnd) {
  struct Loader : MonoBehaviour {
    CR_COMPONENT(Loader)
    void Update() override {
      SceneManager::LoadScene("B");
      // Logs "asked:A" because the active scene is unchanged right after the request.
      HookLog().push_back("asked:" + SceneManager::GetActiveScene().name);
    }
  };
  SceneManager::SetBuildList({{"A", [] { GameObject::Create("L").AddComponent<Loader>(); }},
                              {"B", [] { GameObject::Create("InB").AddComponent<Probe>("b"); }}});
  SceneManager::LoadScene(0);
  Frames(1);
  // Scene B's Probe wakes at the end of the frame, too late for its Start or Update in that frame.
  EXPECT_EQ(HookLog(), (Log{"asked:A", "b.Awake", "b.OnEnable"}));
}

TEST_F(EngineTest, AsyncLoadHoldsAtNinetyPercentUntilActivation) {
  SceneManager::SetBuildList({{"Loading", [] {}}, {"Next", [] { GameObject::Create("InNext"); }}});
  SceneManager::LoadScene(0);
  auto op = SceneManager::LoadSceneAsync(1);
  // Set before any frame runs, so the load cannot activate the scene first; progress then stops at
  // 0.9 however many frames pass.
  op->allowSceneActivation = false;
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loading");
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Next");
  EXPECT_NE(Engine::Get().Find("InNext"), nullptr);
}

TEST_F(EngineTest, FindSkipsInactiveButPathLookupSeesThem) {
  GameObject& ui = GameObject::Create("EngindUI");
  GameObject& button = GameObject::Create("Continue", GameObject::Create("Buttons", ui));
  GameObject::Create("Continue");  // a second object of the same name elsewhere
  // Switching off the root also hides the button from Find, although the button's own active flag
  // is untouched.
  ui.SetActive(false);
  EXPECT_NE(Engine::Get().Find("Continue"), &button);
  // The path leaves out "Buttons", so a path part may match a deeper descendant and not only a
  // direct child. The other "Continue" lies outside EngindUI and does not match.
  EXPECT_EQ(Engine::Get().FindIncludingInactive("EngindUI/Continue"), &button);
  EXPECT_EQ(Engine::Get().FindIncludingInactive("EngindUI/Nope"), nullptr);
}

}  // namespace
}  // namespace cr::test
