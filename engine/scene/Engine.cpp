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
#include "engine/scene/FrameModules.h"
#include "engine/scene/Resources.h"
#include "engine/scene/RoutineScheduler.h"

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

Engine::Engine() : routines_(std::make_unique<RoutineScheduler>()) {
  detail::SetRefCandidateFinder(&RefCandidatesByName);
  kept_ = &NewScene("DontDestroyOnLoad", -1, true);
  templates_ = &NewScene("Templates", -1, false);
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
  if (--callDepth_ == 0 && !inFrame_ && HasPendingDestroys()) ApplyDestroys();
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
  for (const FrameModule& m : Modules())
    if (m.reset) m.reset();
}

void Engine::Teardown() {
  // Routine frames go first: their locals may refer to objects that are about to be freed.
  routines_->Clear();
  for (Tickers& t : tickers_) t = {};
  startQueue_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  for (auto& o : objects_) {
    for (auto& c : o->components_) c->MarkDead();
    o->transform_.MarkDead();
    o->MarkDead();
  }
  objects_.clear();
  scenes_.clear();
  active_ = kept_ = templates_ = building_ = nullptr;
}

Scene& Engine::NewScene(const std::string& name, int buildIndex, bool live) {
  auto s = std::make_unique<Scene>();
  s->name = name;
  s->buildIndex = buildIndex;
  s->live_ = live;
  scenes_.push_back(std::move(s));
  return *scenes_.back();
}

Scene& Engine::activeScene() {
  if (!active_) active_ = &NewScene("Untitled", -1, true);
  return *active_;
}

void Engine::LogHookError(const Component& c, const char* hook, const char* what) {
  Debug::LogError(fmt::format("{} on '{}' threw in {}: {}", c.TypeName(), c.gameObject().name, hook, what));
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& Engine::CreateObject(const std::string& name, Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene_ : (building_ ? building_ : &activeScene());
  auto owned = std::unique_ptr<GameObject>(new GameObject(name, scene));
  GameObject& go = *owned;
  go.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    // A fresh object has no parent to leave, no root entry, no world pose to keep and no children:
    // re-parenting comes down to the link, and waking it when it joins an active part of a live scene.
    go.transform_.parent_ = parent;
    parent->children_.push_back(&go.transform_);
    if (scene && scene->live_ && !lifecycleSuppressed() && parent->gameObject().activeInHierarchy_)
      PropagateActive(go, true);
  } else {
    scene->roots_.push_back(&go);
    go.activeInHierarchy_ = scene->live_;
  }
  return go;
}

GameObject& Engine::CreateTemplate(const std::string& name) {
  Scene* saved = building_;
  building_ = templates_;
  GameObject& go = CreateObject(name, nullptr);
  building_ = saved;
  return go;
}

void Engine::OnComponentAdded(Component& c) {
  GameObject& go = *c.gameObject_;
  // Templates never tick: leaving them out keeps every frame's walks to the objects of the scenes.
  if (go.scene_ != templates_) AddTicker(c);
  if (go.activeInHierarchy_ && !suppressLifecycle_) {
    c.awoken_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
    if (c.enabled_ && go.activeInHierarchy_) CallEnable(c);
  }
}

void Engine::AddTicker(Component& c) {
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

void Engine::RemoveTicker(Component& c) {
  if (c.tickerIndex_[kAllTickers] == Component::kNoTicker) return;
  for (std::size_t list = 0; list < Component::kTickLists; ++list) LeaveTickList(c, static_cast<TickList>(list));
  // Only a ticker that has not started can still sit in the start queue (RunStarts drops the rest).
  if (!c.started_) std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
}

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

void Engine::OnLeftTemplates(GameObject& go) {
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (auto& c : g->components_) AddTicker(*c);
    for (Transform* t : g->transform_.children_) stack.push_back(&t->gameObject());
  }
}

void Engine::OnParentChanged(GameObject& go) {
  Transform* p = go.transform_.parent();
  Scene* newScene = p ? p->gameObject().scene_ : go.scene_;
  if (go.scene_) {
    auto& roots = go.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  const bool leftTemplates = newScene != go.scene_ && IsTemplateScene(go.scene_);
  if (newScene != go.scene_) {
    std::vector<GameObject*> stack{&go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->scene_ = newScene;
      for (Transform* c : g->transform_.children()) stack.push_back(&c->gameObject());
    }
  }
  if (!p && go.scene_) go.scene_->roots_.push_back(&go);
  if (leftTemplates) OnLeftTemplates(go);

  if (!go.scene_ || !go.scene_->live_ || lifecycleSuppressed() || go.pendingDestroy_) return;
  const bool should = go.activeSelf_ && (p ? p->gameObject().activeInHierarchy_ : true);
  if (should != go.activeInHierarchy_) PropagateActive(go, should);
}

void Engine::CallEnable(Component& c) {
  if (c.enabledCalled_ || c.destroyed_) return;
  c.enabledCalled_ = true;
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::CallDisable(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::PropagateActive(GameObject& go, bool active) {
  if (go.activeInHierarchy_ == active) return;
  go.activeInHierarchy_ = active;
  if (active) {
    startsPending_ = true;
    // Hooks may add components or switch the object off again; re-check on every step.
    for (std::size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) {
      Component& c = *go.components_[i];
      if (c.destroyed_) continue;
      if (!c.awoken_) {
        c.awoken_ = true;
        Guard(c, "Awake", [&] { c.Awake(); });
      }
      if (c.enabled_ && go.activeInHierarchy_) CallEnable(c);
    }
    // A copy of the children: hooks below may re-parent them. (The list is reused.)
    std::vector<Transform*> children = TakeTransformList(go.transform_.children());
    for (Transform* t : children) {
      GameObject& child = t->gameObject();
      if (go.activeInHierarchy_ && child.activeSelf_) PropagateActive(child, true);
    }
    spareTransformLists_.push_back(std::move(children));
  } else {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
      Component& c = *go.components_[i];
      CallDisable(c);
      StopRoutines(&c);
    }
    std::vector<Transform*> children = TakeTransformList(go.transform_.children());
    for (Transform* t : children) PropagateActive(t->gameObject(), false);
    spareTransformLists_.push_back(std::move(children));
  }
}

GameObject& Engine::CopyTree(const GameObject& src, Transform* parent, Scene& scene,
                             std::vector<std::pair<const Object*, const Object*>>& map) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(src.name, &scene));
  GameObject& go = *owned;
  go.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  go.tag = src.tag;
  go.layer = src.layer;
  go.activeSelf_ = src.activeSelf_;
  go.activeInHierarchy_ = false;
  if (parent) {
    // A fresh object in its parent's scene, in no root list, with no world pose to keep: linked
    // directly (SetParent would work out world poses up the new chain for every part of the copy).
    go.transform_.parent_ = parent;
    parent->children_.push_back(&go.transform_);
  } else {
    scene.roots_.push_back(&go);
  }
  go.transform_.localPosition_ = src.transform_.localPosition_;
  go.transform_.localRotation_ = src.transform_.localRotation_;
  go.transform_.localScale_ = src.transform_.localScale_;
  go.transform_.MarkDirty();
  map.emplace_back(&src, &go);
  map.emplace_back(&src.transform_, &go.transform_);
  go.components_.reserve(src.components_.size());
  for (const auto& c : src.components_) {
    if (c->destroyed_) continue;
    std::unique_ptr<Component> copy = c->Clone();
    map.emplace_back(c.get(), copy.get());
    copy->gameObject_ = &go;
    Component& ref = *copy;
    go.components_.push_back(std::move(copy));
    OnComponentAdded(ref);
  }
  for (Transform* child : src.transform_.children()) CopyTree(child->gameObject(), &go.transform_, scene, map);
  return go;
}

GameObject& Engine::Instantiate(const GameObject& templ, Transform* parent, const Vector3* position,
                                const Quaternion* rotation) {
  CallScope scope;
  Scene& scene = parent ? *parent->gameObject().scene_ : (building_ ? *building_ : activeScene());
  // The work lists are kept for the next copy (a copy made while this one runs takes new ones).
  std::vector<std::pair<const Object*, const Object*>> map = std::move(copyMap_);
  map.clear();
  RefCloneContext ctx;
  ctx.copied = std::move(copiedRefs_);
  ctx.copied.clear();
  RefCloneContext* previous = RefCloneContext::Current();
  RefCloneContext::Current() = &ctx;
  ++suppressLifecycle_;
  GameObject* copy = nullptr;
  try {
    copy = &CopyTree(templ, parent, scene, map);
  } catch (...) {
    --suppressLifecycle_;
    RefCloneContext::Current() = previous;
    throw;
  }
  --suppressLifecycle_;
  RefCloneContext::Current() = previous;

  // References into the template now point at the matching part of the copy.
  std::sort(map.begin(), map.end());
  for (RefBase* r : ctx.copied) {
    const Object* target = r->raw();
    auto it = std::lower_bound(map.begin(), map.end(), std::make_pair(target, static_cast<const Object*>(nullptr)));
    if (it != map.end() && it->first == target) r->Repoint(it->second);
  }
  copyMap_ = std::move(map);
  copiedRefs_ = std::move(ctx.copied);

  if (position) copy->transform_.SetPosition(*position);
  if (rotation) copy->transform_.SetRotation(*rotation);
  const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : scene.live_;
  if (scene.live_ && parentActive && copy->activeSelf_) PropagateActive(*copy, true);
  return *copy;
}

void Engine::Destroy(GameObject& go) {
  if (go.pendingDestroy_) return;
  go.pendingDestroy_ = true;
  destroyQueue_.emplace_back(&go);
  if (!inFrame_ && callDepth_ == 0) ApplyDestroys();
}

void Engine::Destroy(Component& c) {
  componentDestroyQueue_.emplace_back(&c);
  if (!inFrame_ && callDepth_ == 0) ApplyDestroys();
}

void Engine::DestroyImmediate(GameObject& go) {
  CallScope scope;
  DestroyTree(go);
}

void Engine::DestroyTree(GameObject& go) {
  if (!go.alive()) return;
  if (go.activeInHierarchy_) PropagateActive(go, false);
  // OnDestroy parent first, then children; nothing is freed until every hook has run. (The lists
  // are reused: a hook below may destroy another tree, which takes lists of its own.)
  std::vector<GameObject*> order = TakeObjectList();
  std::vector<GameObject*> stack = TakeObjectList();
  stack.push_back(&go);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    const auto& ch = g->transform_.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : order) {
    g->pendingDestroy_ = true;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.destroyed_) continue;
      c.destroyed_ = true;
      StopRoutines(&c);
      if (c.awoken_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  // Children were released with their parent's subtree walk above; release leaves first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) ReleaseObject(**it);
  GiveObjectList(std::move(order));
  GiveObjectList(std::move(stack));
}

std::vector<GameObject*> Engine::TakeObjectList() {
  if (spareObjectLists_.empty()) return {};
  std::vector<GameObject*> list = std::move(spareObjectLists_.back());
  spareObjectLists_.pop_back();
  list.clear();
  return list;
}

void Engine::GiveObjectList(std::vector<GameObject*> list) { spareObjectLists_.push_back(std::move(list)); }

std::vector<Transform*> Engine::TakeTransformList(const std::vector<Transform*>& from) {
  std::vector<Transform*> list;
  if (!spareTransformLists_.empty()) {
    list = std::move(spareTransformLists_.back());
    spareTransformLists_.pop_back();
  }
  list.assign(from.begin(), from.end());
  return list;
}

void Engine::ReleaseObject(GameObject& go) {
  for (auto& c : go.components_) {
    StopRoutines(c.get());
    RemoveTicker(*c);
    c->MarkDead();
  }
  go.transform_.MarkDead();
  go.MarkDead();
  if (Transform* p = go.transform_.parent_) {
    // Each child is in the list once; looked for from the back, as trees are freed leaves first.
    auto& sib = p->children_;
    const auto it = std::find(sib.rbegin(), sib.rend(), &go.transform_);
    if (it != sib.rend()) sib.erase(std::next(it).base());
    go.transform_.parent_ = nullptr;
  } else if (go.scene_) {
    auto& roots = go.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  for (Transform* c : go.transform_.children_) c->parent_ = nullptr;
  go.transform_.children_.clear();
  const std::size_t idx = go.storageIndex_;
  if (idx != objects_.size() - 1) {
    objects_[idx] = std::move(objects_.back());
    objects_[idx]->storageIndex_ = idx;
  }
  objects_.pop_back();  // frees the object and its components
}

void Engine::ApplyDestroys() {
  // Hooks run below may destroy more; the loop that is already running picks those up.
  if (applyingDestroys_) return;
  applyingDestroys_ = true;
  CallScope scope;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto objects = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (Ref<GameObject>& r : objects)
      if (GameObject* go = r.get()) DestroyTree(*go);
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Ref<Component>& r : comps) {
      Component* c = r.get();
      if (!c || c->destroyed_) continue;
      CallDisable(*c);
      c->destroyed_ = true;
      StopRoutines(c);
      if (c->awoken_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      RemoveTicker(*c);
      c->MarkDead();
      auto& list = c->gameObject_->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
    }
  }
  applyingDestroys_ = false;
  CompactTickLists();
}

void Engine::DontDestroyOnLoad(GameObject& go) {
  GameObject& root = go.transform_.root().gameObject();
  if (root.scene_ == kept_) return;
  const bool duringBuild = building_ && root.scene_ == building_;
  const bool fromTemplates = root.scene_ == templates_;
  auto& roots = root.scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
  kept_->roots_.push_back(&root);
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = kept_;
    for (Transform* c : g->transform_.children_) stack.push_back(&c->gameObject());
  }
  if (fromTemplates) OnLeftTemplates(root);
  // An object kept while its scene is still being built wakes up with that scene.
  if (duringBuild) {
    keptDuringBuild_.emplace_back(&root);
  } else if (root.activeSelf_ && !root.activeInHierarchy_ && !lifecycleSuppressed()) {
    PropagateActive(root, true);
  }
}

namespace {
template <typename F>
bool WalkScene(const Scene& s, bool includeInactive, F&& visit) {
  std::vector<GameObject*> stack(s.roots().rbegin(), s.roots().rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!includeInactive && !g->activeInHierarchy()) continue;
    if (visit(*g)) return true;
    const auto& ch = g->transform().children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return false;
}
}  // namespace

GameObject* Engine::Find(const std::string& name) const {
  GameObject* found = nullptr;
  for (const Scene* s : {active_, kept_}) {
    if (!s) continue;
    if (WalkScene(*s, false, [&](GameObject& g) {
          if (g.name != name || g.pendingDestroy_) return false;
          found = &g;
          return true;
        }))
      break;
  }
  return found;
}

GameObject* Engine::FindIncludingInactive(const std::string& nameOrPath) const {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = nameOrPath.find('/', start);
    parts.push_back(nameOrPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  GameObject* found = nullptr;
  for (const Scene* s : {active_, kept_}) {
    if (!s) continue;
    if (WalkScene(*s, true, [&](GameObject& g) {
          if (g.name != parts[0] || g.pendingDestroy_) return false;
          GameObject* cur = &g;
          for (std::size_t i = 1; i < parts.size() && cur; ++i) {
            GameObject* next = nullptr;
            // Depth-first below the current object, so a path may skip levels of the hierarchy.
            std::vector<GameObject*> stack;
            for (auto it = cur->transform().children().rbegin(); it != cur->transform().children().rend(); ++it)
              stack.push_back(&(*it)->gameObject());
            while (!stack.empty() && !next) {
              GameObject* c = stack.back();
              stack.pop_back();
              if (c->name == parts[i]) {
                next = c;
                break;
              }
              const auto& ch = c->transform().children();
              for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
            }
            cur = next;
          }
          if (!cur) return false;
          found = cur;
          return true;
        }))
      break;
  }
  return found;
}

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (const Scene* s : {active_, kept_})
    if (s)
      WalkScene(*s, includeInactive, [&](GameObject& g) {
        out.push_back(&g);
        return false;
      });
  return out;
}

std::vector<std::size_t> Engine::HierarchyPlace(const GameObject& go) const {
  std::vector<std::size_t> place;  // leaf first, reversed at the end
  const Transform* t = &go.transform_;
  for (; t->parent_; t = t->parent_) {
    const auto& siblings = t->parent_->children_;
    place.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
  }
  const GameObject* root = &t->gameObject();
  std::size_t rank = 0;
  for (const Scene* s : {active_, kept_}) {
    if (s) {
      const auto it = std::find(s->roots_.begin(), s->roots_.end(), root);
      if (it != s->roots_.end()) {
        place.push_back(static_cast<std::size_t>(it - s->roots_.begin()));
        place.push_back(rank);
        std::reverse(place.begin(), place.end());
        return place;
      }
    }
    ++rank;
  }
  return {};
}

// ---- scenes ----------------------------------------------------------------------------------

void Engine::SetBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }

void Engine::RequestLoad(int buildIndex) {
  CallScope scope;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Debug::LogError(
        fmt::format("Scene with build index {} couldn't be loaded: it is not in the build list", buildIndex));
    return;
  }
  if (!inFrame_) {
    LoadNow(buildIndex);
    return;
  }
  pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::RequestLoadAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  op->buildIndex = buildIndex;
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
    Debug::LogError(
        fmt::format("Scene with build index {} couldn't be loaded: it is not in the build list", buildIndex));
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  asyncOps_.push_back(op);
  return op;
}

void Engine::LoadNow(int buildIndex) {
  const SceneEntry& entry = buildList_[static_cast<std::size_t>(buildIndex)];
  if (active_) {
    const std::vector<GameObject*> roots = active_->roots_;
    for (GameObject* r : roots) DestroyTree(*r);
    Scene* old = active_;
    active_ = nullptr;
    std::erase_if(scenes_, [old](const auto& s) { return s.get() == old; });
  }
  Scene& scene = NewScene(entry.name, buildIndex, false);
  active_ = &scene;
  building_ = &scene;
  if (auto error = Caught([&] {
        if (entry.build) entry.build();
      }))
    Debug::LogError(fmt::format("building scene '{}' failed: {}", entry.name, *error));
  building_ = nullptr;
  ActivateBuiltScene(scene);
  sceneLoaded_.Raise(scene, LoadSceneMode::Single);
}

void Engine::ActivateBuiltScene(Scene& scene) {
  scene.live_ = true;
  std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
  roots.insert(roots.end(), keptDuringBuild_.begin(), keptDuringBuild_.end());
  keptDuringBuild_.clear();
  for (Ref<GameObject>& r : roots)
    if (GameObject* g = r.get(); g && g->activeSelf_ && !g->transform_.parent_) PropagateActive(*g, true);
}

void Engine::ApplySceneLoad() {
  // Background loads are ready (0.9) one frame after the request and switch in once allowed.
  for (std::size_t i = 0; i < asyncOps_.size(); ++i) {
    auto op = asyncOps_[i];
    if (op->framesWaited++ < 1) continue;
    op->progress = std::max(op->progress, 0.9f);
    if (op->allowSceneActivation && pendingLoad_ < 0) {
      asyncOps_.erase(asyncOps_.begin() + static_cast<std::ptrdiff_t>(i));
      LoadNow(op->buildIndex);
      op->progress = 1;
      op->isDone = true;
      break;
    }
  }
  if (pendingLoad_ >= 0) {
    const int idx = pendingLoad_;
    pendingLoad_ = -1;
    LoadNow(idx);
  }
}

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
    Guard(*c, "Start", [&] { c->Start(); });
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
    Guard(*c, name, [c] { (c->*Hook)(); });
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
  for (const FrameModule& m : Modules())
    if (m.fixedStep) m.fixedStep(Time::fixedDeltaTime);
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
    Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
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
    Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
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

  for (const FrameModule& m : Modules())
    if (m.beforeUpdate) m.beforeUpdate();
  WalkTickers<&Component::Update, kUpdaters>("Update");
  routines_->Resume(RoutineScheduler::kFrame);
  WalkTickers<&Component::LateUpdate, kLateUpdaters>("LateUpdate");

  if (render) render();
  routines_->Resume(RoutineScheduler::kEndOfFrame);

  ApplyDestroys();
  ApplySceneLoad();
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
