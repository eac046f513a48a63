#include "engine/scene/Engine.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/scene/Application.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameModules.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HookGuard.h"
#include "engine/scene/ObjectStore.h"
#include "engine/scene/Resources.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneLoader.h"

namespace cr {

namespace {
// Runs `f`; what it throws comes back as text (nothing when it returned normally).
template <typename F>
std::optional<std::string> Caught(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return std::string(e.what());
  } catch (...) {
    return std::string("unknown exception");
  }
  return std::nullopt;
}
std::unique_ptr<Engine>& Slot() {
  static std::unique_ptr<Engine> engine;
  return engine;
}
std::vector<FrameModule>& Modules() {
  static std::vector<FrameModule> modules;
  return modules;
}
// What a reference written as text may point at: the object of that name or path, its transform,
// then its live components in order.
std::vector<Object*> RefCandidatesByName(const std::string& name) {
  std::vector<Object*> out;
  GameObject* g = Engine::Get().FindIncludingInactive(name);
  if (!g) return out;
  out.push_back(g);
  out.push_back(&g->transform());
  for (Component* c : g->GetComponents<Component>()) out.push_back(c);
  return out;
}
}  // namespace

void RegisterFrameModule(const FrameModule& module) {
  for (const FrameModule& m : Modules())
    if (std::string_view(m.name) == module.name) return;
  Modules().push_back(module);
}

Engine::Engine()
    : routines_(std::make_unique<RoutineScheduler>()),
      store_(std::make_unique<ObjectStore>(*routines_, static_cast<ObjectStore::Watcher&>(*this))),
      loader_(std::make_unique<SceneLoader>(*store_, inFrame_)) {
  detail::SetRefCandidateFinder(&RefCandidatesByName);
}

Engine::~Engine() {
  Teardown();
  if (current_ == this) current_ = nullptr;
  if (World::current_ == this) World::current_ = nullptr;
}

// Objects made before anything asked for the engine by name make it through World::Get().
const bool Engine::worldRegistered_ = (World::make_ = &Engine::MakeWorld, true);

Engine& Engine::Make() {
  auto& slot = Slot();
  if (!slot) slot.reset(new Engine());
  current_ = slot.get();
  World::current_ = current_;
  return *slot;
}

void Engine::LeaveCall() {
  if (--callDepth_ == 0 && !inFrame_ && store_->HasPendingDestroys()) store_->ApplyDestroys();
}

void Engine::Reset() {
  // What runs while the old one is torn down sees no engine, as the slot shows none.
  current_ = nullptr;
  World::current_ = nullptr;
  Slot().reset();
  Time::Reset();
  Application::Reset();
  Resources::Clear();
  Input::Reset();
  Random::Reset();
  Haptics::Reset();
  // By index, each copied before its call: a module may join while the others run.
  for (std::size_t i = 0; i < Modules().size(); ++i)
    if (const FrameModule m = Modules()[i]; m.reset) m.reset();
}

void Engine::Teardown() {
  // Routine frames go first: their locals may refer to objects that are about to be freed.
  routines_->Clear();
  for (Tickers& t : tickers_) t = {};
  startQueue_.clear();
  store_->Teardown();
}

void LogHookError(const Component& c, const char* hook, const char* what) {
  Debug::LogError(fmt::format("{} on '{}' threw in {}: {}", c.TypeName(), c.gameObject().name, hook, what));
}

// ---- ticking ---------------------------------------------------------------------------------

void Engine::Joined(Component& c) {
  if (!c.receivesUpdates_ || c.destroyed_ || c.tickerIndex_[kAllTickers] != Component::kNoTicker) return;
  c.tickerSeq_ = nextTickerSeq_++;
  c.tickerIndex_[kAllTickers] = tickers_[kAllTickers].members.size();
  tickers_[kAllTickers].members.push_back(&c);
  // A ticker leaves only when destroyed, so one joining now has not started yet.
  startQueue_.push_back(&c);
  startsPending_ = true;
}

// Called as its Start comes (outside any walk): into each hook list it may do something in, after
// the members that joined the tickers before it.
void Engine::JoinHookLists(Component& c) {
  CompactTickLists();  // no holes, so the list is in joining order throughout
  auto join = [&](TickList list) {
    std::vector<Component*>& members = tickers_[list].members;
    auto at = std::upper_bound(members.begin(), members.end(), c.tickerSeq_,
                               [](std::uint64_t seq, const Component* m) { return seq < m->tickerSeq_; });
    std::size_t i = static_cast<std::size_t>(at - members.begin());
    members.insert(at, &c);
    for (; i < members.size(); ++i) members[i]->tickerIndex_[list] = i;
  };
  const std::uint8_t hooks = c.FrameHooks();
  if (hooks & kFixedUpdateHook) join(kFixedUpdaters);
  if (hooks & kUpdateHook) join(kUpdaters);
  if (hooks & kLateUpdateHook) join(kLateUpdaters);
}

void Engine::LeaveTickList(Component& c, TickList list) {
  std::size_t& index = c.tickerIndex_[list];
  if (index == Component::kNoTicker) return;
  tickers_[list].members[index] = nullptr;
  tickers_[list].dirty = true;
  index = Component::kNoTicker;
}

void Engine::Left(Component& c) {
  if (c.tickerIndex_[kAllTickers] == Component::kNoTicker) return;
  for (std::size_t list = 0; list < Component::kTickLists; ++list) LeaveTickList(c, static_cast<TickList>(list));
  // Only a ticker that has not started can still sit in the start queue (RunStarts drops the rest).
  if (!c.started_) std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
}

void Engine::DestroysApplied() { CompactTickLists(); }

void Engine::CompactTickLists() {
  if (walkDepth_ > 0) return;  // a walk holds positions in the lists
  for (std::size_t list = 0; list < Component::kTickLists; ++list) {
    Tickers& t = tickers_[list];
    if (!t.dirty) continue;
    std::erase(t.members, nullptr);
    for (std::size_t i = 0; i < t.members.size(); ++i) t.members[i]->tickerIndex_[list] = i;
    t.dirty = false;
  }
}

// ---- the object store, the scene loader ------------------------------------------------------

Scene& Engine::activeScene() { return store_->activeScene(); }
Scene& Engine::keptScene() { return store_->keptScene(); }
GameObject& Engine::CreateObject(const std::string& name, Transform* parent) {
  return store_->CreateObject(name, parent);
}
GameObject& Engine::CreateTemplate(const std::string& name) { return store_->CreateTemplate(name); }
GameObject& Engine::Instantiate(const GameObject& templ, Transform* parent, const Vector3* position,
                                const Quaternion* rotation) {
  return store_->Instantiate(templ, parent, position, rotation);
}
void Engine::Destroy(GameObject& go) { store_->Destroy(go); }
void Engine::Destroy(Component& c) { store_->Destroy(c); }
void Engine::DestroyImmediate(GameObject& go) { store_->DestroyImmediate(go); }
void Engine::DontDestroyOnLoad(GameObject& go) { store_->DontDestroyOnLoad(go); }
GameObject* Engine::Find(const std::string& name) const { return store_->Find(name); }
GameObject* Engine::FindIncludingInactive(const std::string& nameOrPath) const {
  return store_->FindIncludingInactive(nameOrPath);
}
std::vector<GameObject*> Engine::AllObjects(bool includeInactive) const { return store_->AllObjects(includeInactive); }
std::vector<std::size_t> Engine::HierarchyPlace(const GameObject& go) const { return store_->HierarchyPlace(go); }
bool Engine::lifecycleSuppressed() const { return store_->lifecycleSuppressed(); }
void Engine::OnComponentAdded(Component& c) { store_->OnComponentAdded(c); }
void Engine::OnParentChanged(GameObject& go) { store_->OnParentChanged(go); }
void Engine::PropagateActive(GameObject& go, bool active) { store_->PropagateActive(go, active); }
void Engine::CallEnable(Component& c) { store_->CallEnable(c); }
void Engine::CallDisable(Component& c) { store_->CallDisable(c); }

void Engine::SetBuildList(std::vector<SceneEntry> scenes) { loader_->SetBuildList(std::move(scenes)); }
const std::vector<SceneEntry>& Engine::buildList() const { return loader_->buildList(); }
void Engine::RequestLoad(int buildIndex) { loader_->RequestLoad(buildIndex); }
std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int buildIndex) {
  return loader_->RequestLoadAsync(buildIndex);
}
Event<Scene&, LoadSceneMode>& Engine::sceneLoaded() { return loader_->sceneLoaded(); }

// ---- routines --------------------------------------------------------------------------------

Coroutine Engine::StartRoutine(Component& owner, Routine routine) {
  return routines_->Start(owner, std::move(routine));
}
void Engine::StopRoutines(const Component* owner) { routines_->StopOwnedBy(owner); }
void Engine::StopRoutine(const Coroutine& c) { routines_->Stop(c); }
std::size_t Engine::runningRoutines() const { return routines_->running(); }

// ---- frame -----------------------------------------------------------------------------------

int Engine::AddFrameStartAction(std::function<void()> action) {
  frameStartActions_.push_back(std::make_unique<FrameStartAction>(FrameStartAction{nextActionId_, std::move(action)}));
  return nextActionId_++;
}

void Engine::RemoveFrameStartAction(int id) {
  if (!runningFrameStartActions_) {
    std::erase_if(frameStartActions_, [id](const auto& a) { return a->id == id; });
    return;
  }
  // Mid-walk (an action removing itself or another): only marked, so neither the running action
  // nor the walk's position moves; the walk drops marked entries when it ends.
  for (auto& a : frameStartActions_)
    if (a->id == id) {
      a->id = 0;
      frameStartActionsMarked_ = true;
    }
}

void Engine::RunFrameStartActions() {
  runningFrameStartActions_ = true;
  // Actions added by an action run in this same walk (each sits in its own block, which stays put
  // as the list grows).
  for (std::size_t i = 0; i < frameStartActions_.size(); ++i) {
    FrameStartAction& a = *frameStartActions_[i];
    if (a.id == 0) continue;
    if (auto error = Caught(a.run)) Debug::LogError(fmt::format("frame-start action threw: {}", *error));
  }
  runningFrameStartActions_ = false;
  if (frameStartActionsMarked_) {
    frameStartActionsMarked_ = false;
    std::erase_if(frameStartActions_, [](const auto& a) { return a->id == 0; });
  }
}

void Engine::RunStarts() {
  // What waits here (inactive, disabled or not yet awake) can only become ready through an
  // activation, an enable or a new component; until one of those happens there is nothing to do.
  if (!startsPending_) return;
  startsPending_ = false;
  // Walked in place, so a component freed by a Start (DestroyImmediate) is nulled right here by
  // ReleaseObject; components added by a Start are appended and wait for the next frame.
  const std::size_t n = startQueue_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = startQueue_[i];
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->enabled_ || !c->gameObject_->activeInHierarchy_ || !c->awoken_) {
      startQueue_[kept++] = c;
      continue;
    }
    c->started_ = true;
    // Joins before its Start runs: a Start that frees its own object takes it out again.
    JoinHookLists(*c);
    GuardHook(*c, "Start", [&] { c->Start(); });
  }
  startQueue_.erase(startQueue_.begin() + static_cast<std::ptrdiff_t>(kept),
                    startQueue_.begin() + static_cast<std::ptrdiff_t>(n));
}

template <void (Component::*Hook)(), Engine::TickList List>
void Engine::WalkTickers(const char* name) {
  ++walkDepth_;
  // A hook may remove any member (its slot is emptied) but add none: members join in RunStarts and
  // the list is compacted only outside walks, so it neither grows nor moves while it is walked.
  Component* const* const members = tickers_[List].members.data();
  const std::size_t n = tickers_[List].members.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = members[i];
    // Every member has started.
    if (!c || c->destroyed_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
    GuardHook(*c, name, [c] { (c->*Hook)(); });
  }
  --walkDepth_;
}

void Engine::FixedStep() {
  Time::inFixedTimeStep = true;
  const float frameDelta = Time::deltaTime;
  const double frameTime = Time::time;
  Time::deltaTime = Time::fixedDeltaTime;
  Time::fixedTime += Time::fixedDeltaTime;
  Time::time = Time::fixedTime;
  WalkTickers<&Component::FixedUpdate, kFixedUpdaters>("FixedUpdate");
  for (std::size_t i = 0; i < Modules().size(); ++i)
    if (const FrameModule m = Modules()[i]; m.fixedStep) m.fixedStep(Time::fixedDeltaTime);
  ++Time::fixedStepCount;
  routines_->Resume(RoutineScheduler::kFixedStep);
  Time::deltaTime = frameDelta;
  Time::time = frameTime;
  Time::inFixedTimeStep = false;
}

void Engine::SendTriggerEnter(GameObject& receiver, Collider& other) {
  // A hook may destroy the receiver outright (outside a frame Destroy is immediate).
  const Ref<GameObject> alive(&receiver);
  for (std::size_t i = 0; alive && i < receiver.components_.size(); ++i) {
    Component& c = *receiver.components_[i];
    if (!c.receivesUpdates_ || c.destroyed_ || !c.enabled_ || !receiver.activeInHierarchy_) continue;
    GuardHook(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
  }
}

void Engine::SendApplicationPause(bool paused) {
  CallScope scope;
  ++walkDepth_;
  const std::vector<Component*>& members = tickers_[kAllTickers].members;
  const std::size_t n = members.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = members[i];
    if (!c || c->destroyed_ || !c->awoken_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
    GuardHook(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
  --walkDepth_;
}

void Engine::Frame(double realDeltaSeconds, const std::function<void()>& render) {
  if (Application::isPaused() || inFrame_) return;
  inFrame_ = true;
  // Hooks, routines and actions are caught where they run; this is for what is left (the front-end's
  // render): an exception through here must not leave the engine in a frame for ever after.
  struct FrameEnd {
    bool& inFrame;
    ~FrameEnd() { inFrame = false; }
  } frameEnd{inFrame_};
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  ++Time::frameCount;
  Time::unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  Time::unscaledTime += realDeltaSeconds;
  Time::realtimeSinceStartup += realDeltaSeconds;
  const double capped = std::min(realDeltaSeconds, static_cast<double>(Time::maximumDeltaTime));
  Time::deltaTime = static_cast<float>(capped * Time::timeScale);
  Time::time += Time::deltaTime;

  Input::BeginFrame();
  RunFrameStartActions();

  RunStarts();

  fixedAccumulator_ += Time::deltaTime;
  const double step = Time::fixedDeltaTime;
  while (step > 0 && fixedAccumulator_ + 1e-6 >= step) {
    fixedAccumulator_ -= step;
    FixedStep();
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

  for (std::size_t i = 0; i < Modules().size(); ++i)
    if (const FrameModule m = Modules()[i]; m.beforeUpdate) m.beforeUpdate();
  WalkTickers<&Component::Update, kUpdaters>("Update");
  routines_->Resume(RoutineScheduler::kFrame);
  WalkTickers<&Component::LateUpdate, kLateUpdaters>("LateUpdate");

  if (render) render();
  routines_->Resume(RoutineScheduler::kEndOfFrame);

  store_->ApplyDestroys();
  loader_->ApplySceneLoad();
}

// ---- free functions --------------------------------------------------------------------------

GameObject& Instantiate(const GameObject& templ, Transform* parent) { return Engine::Get().Instantiate(templ, parent); }

GameObject& Instantiate(const GameObject& templ, Vector3 position, Quaternion rotation, Transform* parent) {
  return Engine::Get().Instantiate(templ, parent, &position, &rotation);
}

void Destroy(GameObject& go) { Engine::Get().Destroy(go); }
void Destroy(Component& c) { Engine::Get().Destroy(c); }
void DontDestroyOnLoad(GameObject& go) { Engine::Get().DontDestroyOnLoad(go); }

}  // namespace cr
