#pragma once
// The frame loop's extension points. Parts of the engine that sit above the scene core (physics, the
// UI event system) and must run at a fixed point of every frame are modules here, so the frame loop
// calls them without including them. A module joins the frame when the first component whose class
// names it (Component::FrameModuleNeeded: colliders and bodies name physics, graphics the UI's
// events) joins an object, or when its own code asks for it. Registration is process-wide and
// survives Engine::Reset, which calls every module's reset.
//
// Where the frame loop calls them (see Engine.h for the whole frame):
//   fixedStep     once per fixed step, after FixedUpdate, before routines waiting for a fixed step;
//   beforeUpdate  once per frame, after the fixed steps, before Update.
// A module that joins while the frame is calling the others (a trigger that builds UI) is called
// from then on, in the same pass when its hook is the one being called.
namespace cr {

struct FrameModule {
  const char* name = "";
  void (*reset)() = nullptr;
  void (*fixedStep)(float dt) = nullptr;
  void (*beforeUpdate)() = nullptr;
};

// Adds `module` once: a second registration under the same name is ignored. Modules run in the
// order they registered.
void RegisterFrameModule(const FrameModule& module);

}  // namespace cr
