/*
 * Owns the scenes and their objects, wakes and switches them, copies trees and frees them. A new
 * or copied component goes through OnComponentAdded, which reports it to the frame unless it
 * belongs to a template; its waking hooks run from there or from PropagateActive, which walks down
 * the hierarchy. Queued destroys are applied in rounds, where objects pass through DestroyTree and
 * then ReleaseObject. The flags activeInHierarchy_, awoken_ and enabledCalled_ decide which hooks
 * are due, and they change before the hook runs, so a hook that calls back in meets the new state.
 */
#include "engine/scene/ObjectStore.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/FrameModules.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/HookGuard.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace cr {

// The kept scene is live from the start, so its objects can wake; the template scene is not, so a
// root made in it starts inactive and its components get no Awake.
ObjectStore::ObjectStore(RoutineScheduler& routines, Watcher& frame) : routines_(routines), frame_(frame) {
  kept_ = &NewScene("DontDestroyOnLoad", -1, true);
  templates_ = &NewScene("Templates", -1, false);
}

ObjectStore::~ObjectStore() { Teardown(); }

// No OnDisable or OnDestroy runs here. Everything is marked dead before anything is freed, so a
// destructor that looks at a reference to another object finds it dead, whatever order the objects
// go in.
void ObjectStore::Teardown() {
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

Scene& ObjectStore::NewScene(const std::string& name, int buildIndex, bool live) {
  auto s = std::make_unique<Scene>();
  s->name = name;
  s->buildIndex = buildIndex;
  s->live_ = live;
  scenes_.push_back(std::move(s));
  return *scenes_.back();
}

// Made on first use and live at once, so an object created with no scene loaded still wakes.
Scene& ObjectStore::activeScene() {
  if (!active_) active_ = &NewScene("Untitled", -1, true);
  return *active_;
}

// The parent's scene wins even while another scene is being built. storageIndex_ must stay equal
// to the object's position in objects_, since ReleaseObject uses it to find the slot without
// searching.
GameObject& ObjectStore::CreateObject(const std::string& name, Transform* parent) {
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
    // Setting the flag alone is enough for a root: it has no components or children yet, and each
    // component added later is woken by OnComponentAdded.
    go.activeInHierarchy_ = scene->live_;
  }
  return go;
}

// CreateObject picks its scene from building_, so the template scene stands in for it during the
// call. The old value is put back because a template may be made in the middle of a scene build.
GameObject& ObjectStore::CreateTemplate(const std::string& name) {
  Scene* saved = building_;
  building_ = templates_;
  GameObject& go = CreateObject(name, nullptr);
  building_ = saved;
  return go;
}

// The module is registered before Awake, so it is already in the frame when the component's own
// code first runs. On an inactive object, or during a copy, the hooks are left to a later
// PropagateActive.
void ObjectStore::OnComponentAdded(Component& c) {
  if (const FrameModule* module = c.FrameModuleNeeded()) RegisterFrameModule(*module);
  GameObject& go = *c.gameObject_;
  // Templates never tick: leaving them out keeps every frame's walks to the objects of the scenes.
  if (go.scene_ != templates_) frame_.Joined(c);
  if (go.activeInHierarchy_ && !suppressLifecycle_) {
    c.awoken_ = true;
    GuardHook(c, "Awake", [&] { c.Awake(); });
    // Awake may have switched the object off or disabled the component, so both are read again.
    if (c.enabled_ && go.activeInHierarchy_) CallEnable(c);
  }
}

// OnComponentAdded held these components back from the frame while they were templates, so the
// whole subtree is reported now.
void ObjectStore::OnLeftTemplates(GameObject& go) {
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (auto& c : g->components_) frame_.Joined(*c);
    for (Transform* t : g->transform_.children_) stack.push_back(&t->gameObject());
  }
}

// Expects the parent link to be changed already, while scene_ still names the old scene. The
// object is taken out of the root list whether or not it was a root, and goes back at the end if
// it has no parent now.
void ObjectStore::OnParentChanged(GameObject& go) {
  Transform* p = go.transform_.parent();
  Scene* newScene = p ? p->gameObject().scene_ : go.scene_;
  if (go.scene_) {
    auto& roots = go.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  // Worked out before the walk below overwrites scene_, after which the old scene is no longer
  // known.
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
  // Hooks run only when the effective state changes: an active object moved under an inactive
  // parent gives should = false and is switched off, while a move between two active parents runs
  // none.
  const bool should = go.activeSelf_ && (p ? p->gameObject().activeInHierarchy_ : true);
  if (should != go.activeInHierarchy_) PropagateActive(go, should);
}

// enabledCalled_ pairs the two hooks: OnEnable can't run twice in a row, and CallDisable does
// nothing unless OnEnable was called before. It is set first, so a nested call from inside the
// hook returns at once.
void ObjectStore::CallEnable(Component& c) {
  if (c.enabledCalled_ || c.destroyed_) return;
  c.enabledCalled_ = true;
  GuardHook(c, "OnEnable", [&] { c.OnEnable(); });
}

void ObjectStore::CallDisable(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  GuardHook(c, "OnDisable", [&] { c.OnDisable(); });
}

// Switching on wakes the object's own components first, then the children whose own flag is on. A
// child with activeSelf_ false is skipped with everything below it and wakes when it is switched
// on itself.
void ObjectStore::PropagateActive(GameObject& go, bool active) {
  if (go.activeInHierarchy_ == active) return;
  go.activeInHierarchy_ = active;
  if (active) {
    frame_.MayStart();
    // Hooks may add components or switch the object off again; re-check on every step.
    for (std::size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) {
      Component& c = *go.components_[i];
      if (c.destroyed_) continue;
      if (!c.awoken_) {
        c.awoken_ = true;
        GuardHook(c, "Awake", [&] { c.Awake(); });
      }
      if (c.enabled_ && go.activeInHierarchy_) CallEnable(c);
    }
    // A copy of the children: hooks below may re-parent them. (The list is reused.)
    std::vector<Transform*> children = TakeTransformList(go.transform_.children());
    for (Transform* t : children) {
      GameObject& child = t->gameObject();
      if (go.activeInHierarchy_ && child.activeSelf_) PropagateActive(child, true);
    }
    // Handed back only after the loop, so the nested calls can't take the list that is still being
    // walked.
    spareTransformLists_.push_back(std::move(children));
  } else {
    // Every component loses its routines, even one whose OnDisable isn't due because it was never
    // enabled.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
      Component& c = *go.components_[i];
      CallDisable(c);
      routines_.StopOwnedBy(&c);
    }
    std::vector<Transform*> children = TakeTransformList(go.transform_.children());
    // No check of the child's own flag is needed: a child that is already inactive returns at the
    // top of the call.
    for (Transform* t : children) PropagateActive(t->gameObject(), false);
    spareTransformLists_.push_back(std::move(children));
  }
}

// Copies parent before children, so each copy has a parent to link to, and records every source
// and copy pair in map for Instantiate. The caller must have raised suppressLifecycle_, or
// components would wake before the rest of the tree exists.
GameObject& ObjectStore::CopyTree(const GameObject& src, Transform* parent, Scene& scene,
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
    // OnComponentAdded reads the owner, so it must be set before that call.
    copy->gameObject_ = &go;
    Component& ref = *copy;
    go.components_.push_back(std::move(copy));
    OnComponentAdded(ref);
  }
  for (Transform* child : src.transform_.children()) CopyTree(child->gameObject(), &go.transform_, scene, map);
  return go;
}

// Works in three steps: copy the tree with hooks held back, repoint the references inside it, then
// place and wake it. Awake therefore sees a whole tree with its final references and pose.
GameObject& ObjectStore::Instantiate(const GameObject& templ, Transform* parent, const Vector3* position,
                                     const Quaternion* rotation) {
  World::CallScope scope;
  Scene& scene = parent ? *parent->gameObject().scene_ : (building_ ? *building_ : activeScene());
  // The work lists are kept for the next copy (a copy made while this one runs takes new ones).
  std::vector<std::pair<const Object*, const Object*>> map = std::move(copyMap_);
  map.clear();
  RefCloneContext ctx;
  ctx.copied = std::move(copiedRefs_);
  ctx.copied.clear();
  // The previous context is put back afterwards, so a copy made inside another doesn't leave the
  // outer one without its list.
  RefCloneContext* previous = RefCloneContext::Current();
  RefCloneContext::Current() = &ctx;
  // A counter rather than a flag, so the end of a nested copy doesn't let the outer one's hooks
  // through early.
  ++suppressLifecycle_;
  GameObject* copy = nullptr;
  try {
    copy = &CopyTree(templ, parent, scene, map);
  } catch (...) {
    // Without this, one failed copy would leave hooks suppressed for every later object.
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
    // The null second half sorts before any real copy, so the search lands on the entry for target
    // if there is one. With pairs (A, A2) and (B, B2), a reference to B becomes B2; one to an
    // object outside the template isn't found and keeps its target.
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

// The flag takes effect at once, even if the destroy has to wait: Find passes over the object,
// SetActive no longer runs hooks for it, and a second Destroy does nothing.
void ObjectStore::Destroy(GameObject& go) {
  if (go.pendingDestroy_) return;
  go.pendingDestroy_ = true;
  destroyQueue_.emplace_back(&go);
  if (!frame_.HoldsDestroys()) ApplyDestroys();
}

// The same component may be queued twice; ApplyDestroys skips an entry whose component is already
// gone or destroyed.
void ObjectStore::Destroy(Component& c) {
  componentDestroyQueue_.emplace_back(&c);
  if (!frame_.HoldsDestroys()) ApplyDestroys();
}

// Goes round the queue, so the object and its subtree are freed before this returns and the caller
// must not use go afterwards.
void ObjectStore::DestroyImmediate(GameObject& go) {
  World::CallScope scope;
  DestroyTree(go);
}

void ObjectStore::DestroyTree(GameObject& go) {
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
    // Pushed in reverse so that the first child is popped first. A root R with children A and B,
    // where A holds A1, gives the order R, A, A1, B, and is released as B, A1, A, R.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : order) {
    g->pendingDestroy_ = true;
    // Walked by index because OnDestroy may add a component and make the vector move its storage.
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.destroyed_) continue;
      c.destroyed_ = true;
      routines_.StopOwnedBy(&c);
      // A component that never woke gets no OnDestroy.
      if (c.awoken_) GuardHook(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
  }
  // Children were released with their parent's subtree walk above; release leaves first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) ReleaseObject(**it);
  GiveObjectList(std::move(order));
  GiveObjectList(std::move(stack));
}

std::vector<GameObject*> ObjectStore::TakeObjectList() {
  if (spareObjectLists_.empty()) return {};
  std::vector<GameObject*> list = std::move(spareObjectLists_.back());
  spareObjectLists_.pop_back();
  // A returned list still holds pointers to freed objects; clearing drops them but keeps the
  // capacity.
  list.clear();
  return list;
}

void ObjectStore::GiveObjectList(std::vector<GameObject*> list) { spareObjectLists_.push_back(std::move(list)); }

std::vector<Transform*> ObjectStore::TakeTransformList(const std::vector<Transform*>& from) {
  std::vector<Transform*> list;
  if (!spareTransformLists_.empty()) {
    list = std::move(spareTransformLists_.back());
    spareTransformLists_.pop_back();
  }
  list.assign(from.begin(), from.end());
  return list;
}

// The frame is told while the component is still whole, so it can drop its pointer before the
// memory goes.
void ObjectStore::ReleaseObject(GameObject& go) {
  for (auto& c : go.components_) {
    routines_.StopOwnedBy(c.get());
    frame_.Left(*c);
    c->MarkDead();
  }
  go.transform_.MarkDead();
  go.MarkDead();
  if (Transform* p = go.transform_.parent_) {
    // Each child is in the list once; looked for from the back, as trees are freed leaves first.
    auto& sib = p->children_;
    const auto it = std::find(sib.rbegin(), sib.rend(), &go.transform_);
    // Turns the reverse iterator into a forward one at the same element. In [A, B, C] with it at
    // B, next(it) is at A and its base() is at B.
    if (it != sib.rend()) sib.erase(std::next(it).base());
    go.transform_.parent_ = nullptr;
  } else if (go.scene_) {
    auto& roots = go.scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
  }
  for (Transform* c : go.transform_.children_) c->parent_ = nullptr;
  go.transform_.children_.clear();
  // Copied out first, because the assignment below already frees go when it isn't last. With five
  // objects and idx 1, the one in slot 4 moves to slot 1, its storageIndex_ becomes 1, and the
  // empty last slot is popped.
  const std::size_t idx = go.storageIndex_;
  if (idx != objects_.size() - 1) {
    objects_[idx] = std::move(objects_.back());
    objects_[idx]->storageIndex_ = idx;
  }
  objects_.pop_back();  // frees the object and its components
}

void ObjectStore::ApplyDestroys() {
  // Hooks run below may destroy more; the loop that is already running picks those up.
  if (applyingDestroys_) return;
  applyingDestroys_ = true;
  World::CallScope scope;
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Taken into a local list because hooks may queue more while it is walked; those wait for the
    // next round. Objects go before components, so a component freed with its object shows up
    // below as a dead reference and is skipped.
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
      routines_.StopOwnedBy(c);
      if (c->awoken_) GuardHook(*c, "OnDestroy", [&] { c->OnDestroy(); });
      frame_.Left(*c);
      c->MarkDead();
      auto& list = c->gameObject_->components_;
      // Frees the component, so c must not be used after this.
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
    }
  }
  applyingDestroys_ = false;
  frame_.DestroysApplied();
}

// Only whole trees can be kept: the root of go moves, and everything under it moves along.
void ObjectStore::DontDestroyOnLoad(GameObject& go) {
  GameObject& root = go.transform_.root().gameObject();
  if (root.scene_ == kept_) return;
  // Both flags compare the old scene, so they are read before scene_ is overwritten below.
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
// Visits depth first in hierarchy order until visit returns true. Without includeInactive, an
// inactive object hides its whole subtree.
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

GameObject* ObjectStore::Find(const std::string& name) const {
  GameObject* found = nullptr;
  // The active scene is searched before the kept one, so its object wins when both hold the name.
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

// "HUD/Score" is split into "HUD" and "Score": the first part may match an object at any depth,
// and the rest are looked for below it.
GameObject* ObjectStore::FindIncludingInactive(const std::string& nameOrPath) const {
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
            // The first match for a part is final. If A has two children named B and only the
            // second holds C, "A/B/C" fails for this A and the walk goes on to the next object
            // named A.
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

// Unlike Find, this includes objects that are waiting to be destroyed.
std::vector<GameObject*> ObjectStore::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (const Scene* s : {active_, kept_})
    if (s)
      WalkScene(*s, includeInactive, [&](GameObject& g) {
        out.push_back(&g);
        return false;
      });
  return out;
}

// Gives scene rank, root index, then child indices, so comparing two results orders objects as the
// hierarchy does, parents first. The third child of the first kept root yields {1, 0, 2}. The
// result is empty for an object in neither scene, such as a template.
std::vector<std::size_t> ObjectStore::HierarchyPlace(const GameObject& go) const {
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

void ObjectStore::UnloadActiveScene() {
  if (!active_) return;
  // A copy, since releasing each root erases it from the scene's own list.
  const std::vector<GameObject*> roots = active_->roots_;
  for (GameObject* r : roots) DestroyTree(*r);
  Scene* old = active_;
  active_ = nullptr;
  std::erase_if(scenes_, [old](const auto& s) { return s.get() == old; });
}

// Until EndBuild, new roots go into this scene and stay inactive, so no Awake runs before the
// whole scene is in place.
Scene& ObjectStore::BeginBuild(const std::string& name, int buildIndex) {
  Scene& scene = NewScene(name, buildIndex, false);
  active_ = &scene;
  building_ = &scene;
  return scene;
}

void ObjectStore::EndBuild(Scene& scene) {
  // Cleared, and the scene made live, before any hook runs, so objects that hooks create join the
  // active scene and wake right away.
  building_ = nullptr;
  scene.live_ = true;
  std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
  roots.insert(roots.end(), keptDuringBuild_.begin(), keptDuringBuild_.end());
  keptDuringBuild_.clear();
  // Earlier hooks may have destroyed a root or given it a parent: a dead reference is skipped, and
  // a root that now has a parent is left to that parent's state.
  for (Ref<GameObject>& r : roots)
    if (GameObject* g = r.get(); g && g->activeSelf_ && !g->transform_.parent_) PropagateActive(*g, true);
}

}  // namespace cr
