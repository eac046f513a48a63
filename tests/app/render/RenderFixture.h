/*
 * Gives each render test an empty engine, a default screen and an off-screen target of that
 * screen's size. SetUp leaves the world empty, so a test calls BuildStage itself before it uses
 * the camera, gate, runner or holder pointers, which are null until then. It then renders the
 * target and probes the picture by world position: OnScreen projects the point through the camera,
 * At reads the pixel there, and ColorDistance compares it with an expected colour.
 */
#pragma once
// A small world to photograph: a camera behind and above a runner on a road, a value gate with its
// label ahead, and the runner's card (picture and frame) on its card holder. Pictures are taken with
// the off-screen software renderer, so pixels are the same on every machine.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/render/OffscreenTarget.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace cr::test {

// Sum of the three channel differences, alpha ignored: 0 for equal colours, at most 3 for channels
// within 0 to 1. kSky against kRoad gives 0.35 + 0.25 + 0.15 = 0.75.
inline float ColorDistance(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

class RenderTest : public ::testing::Test {
 protected:
  static constexpr Color kSky{0.1f, 0.2f, 0.6f, 1};
  static constexpr Color kRoad{0.45f, 0.45f, 0.45f, 1};
  static constexpr Color kCardRed{0.9f, 0.1f, 0.1f, 1};
  static constexpr Color kGold{1, 0.8f, 0.1f, 1};

  void SetUp() override {
    Engine::Reset();
    Application::Reset();
    // Must come before the target is made, which takes its size from Screen.
    Screen::Reset();
    target = std::make_unique<OffscreenTarget>(Screen::width, Screen::height);
    ASSERT_TRUE(target->ok()) << target->error();
  }
  void TearDown() override {
    target.reset();
    Engine::Reset();
  }

  // Position and scale are local, so with a parent they are relative to it. The name serves both
  // the object and its material.
  GameObject& Box(const std::string& name, Vector3 pos, Vector3 scale, Color c, Transform* parent = nullptr,
                  PrimitiveMesh mesh = PrimitiveMesh::Cube) {
    GameObject& go = GameObject::Create(name, parent);
    go.AddComponent<MeshRenderer>(mesh, Material::Create(name, c));
    go.transform().SetLocalPosition(pos);
    go.transform().SetLocalScale(scale);
    return go;
  }

  // Runner at the origin running along +Z; the camera hangs under it, behind and above.
  void BuildStage() {
    cameraObject = &GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    camera = &cameraObject->AddComponent<Camera>();
    camera->backgroundColor = kSky;
    cameraObject->transform().SetPosition({0, 9, -14});
    cameraObject->transform().SetLocalEulerAngles({18, 0, 0});

    // Half the height of 0.4 below zero, so with a unit cube the road's top lies at y = 0, the
    // runner's ground, and it reaches from z = -30 to 190.
    Box("Road", {0, -0.2f, 80}, {36, 0.4f, 220}, kRoad);

    gate = &GameObject::Create("Gate");
    gate->transform().SetPosition({0, 0, 30});
    GameObject& label = GameObject::Create("Label", *gate);
    label.AddComponent<TextMesh>("+10").characterSize = 3;
    // The panel is 0.3 thick around the gate's z, so its near face is at -0.15; at -0.6 the label
    // stands clear of it, on the camera's side.
    label.transform().SetLocalPosition({0, 5, -0.6f});
    Box("Panel", {0, 5, 0}, {16.5f, 10, 0.3f}, {0.2f, 0.55f, 1, 0.45f}, &gate->transform());

    runner = &GameObject::Create("Player");
    GameObject& body = GameObject::Create("Body", *runner);
    Box("Torso", {0, 1.5f, 0}, {1.5f, 3, 1.5f}, {0.9f, 0.9f, 0.9f, 1}, &body.transform(), PrimitiveMesh::Capsule);
    holder = &GameObject::Create("CardHolder", body);
    holder->transform().SetLocalPosition({0, 4.5f, -1});
    GameObject& picture = GameObject::Create("Card", *holder);
    cardTexture = Texture2D::Create("card", 32, 48, kCardRed);
    picture.AddComponent<RectTransform>().sizeDelta = {2, 3};
    picture.AddComponent<RawImage>(cardTexture);
    GameObject& frame = GameObject::Create("Frame", *holder);
    // Starts fully transparent so that the card shows through the middle; only the border is
    // painted.
    auto frameTexture = Texture2D::Create("frame", 32, 48, Color{0, 0, 0, 0});
    // A border three texels wide: columns 0 to 2 and 29 to 31, rows 0 to 2 and 45 to 47.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 32; ++x)
        if (x < 3 || x >= 29 || y < 3 || y >= 45) frameTexture->SetPixel(x, y, kGold);
    // Larger than the 2 x 3 card by 0.1 on each side, while the border is about 0.2 wide, so its
    // inner half overlaps the card's edge and leaves no gap.
    frame.AddComponent<RectTransform>().sizeDelta = {2.2f, 3.2f};
    frame.AddComponent<RawImage>(frameTexture);
  }

  // The depth is dropped, so the result does not tell whether the point is in front of the camera.
  Vector2 OnScreen(Vector3 world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Reads the picture as last rendered: after moving anything, render again before probing.
  Color At(Vector3 world) const { return target->Pixel(OnScreen(world)); }

  std::unique_ptr<OffscreenTarget> target;
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
  GameObject* gate = nullptr;
  GameObject* runner = nullptr;
  GameObject* holder = nullptr;
  std::shared_ptr<Texture2D> cardTexture;
};

}  // namespace cr::test
