#pragma once
// The frame loop's extension points. Parts of the engine that sit above the scene core (physics, the
// UI event system) and must run at a fixed point of every frame register themselves here the first
// time they are used, so the frame loop calls them without including them. Registration is
// process-wide and survives Engine::Reset, which calls every module's reset.
//
// Where the frame loop calls them (see Engine.h for the whole frame):
//   fixedStep     once per fixed step, after FixedUpdate, before routines waiting for a fixed step;
//   beforeUpdate  once per frame, after the fixed steps, before Update.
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
