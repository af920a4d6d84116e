/*
 * Runs the gear-train puzzle. The constructor finds the layout's axle and gear pictures and builds
 * a CGearTrain from their positions and sizes, then restores the train from the saved block or
 * first writes it there. Each frame Update turns the train and saves its angles. In any frame
 * where the lock moved, clicks and completion wait; otherwise a click drops the held gear, picks
 * one up, closes at the exit or shows a hint. Render draws the layout with the fixed gears and
 * sliding latch inside its recorded pass, then the loose gears with shadows, the held gear at the
 * mouse, and the axles on top.
 */
#include "Src/MiniGames/Vey_MiniGame11.h"

#include "Framework/Scene/omSprite2DNode.h"
#include "Framework/omLayout2D.h"
#include "Quor/DrawSubmission.h"
#include "Src/World/Vey_EmitterPool.h"
#include "Src/World/Vey_MPManager.h"
#include "Src/World/Vey_SaveData.h"
#include "Src/World/Vey_Screen.h"
#include "Src/World/Vey_SoundContainer.h"
#include "Src/Investigation/Vey_OverlayDrawing.h"
#include "Src/Investigation/Vey_Player.h"
#include "Src/Location/Vey_MiniGameWorld.h"
#include "Src/MiniGames/Vey_PuzzleDrawing.h"

#include <cstring>

namespace Vey {

namespace {

// Axle index a of the train is the picture at kAxisNodes[a]: BindLayout fills its arrays in this
// order.
constexpr const char* kAxisNodes[kGearAxisCount] = {
    "root/Axes/Axis1",  "root/Axes/Axis2",  "root/Axes/Axis3",  "root/Axes/Axis4",  "root/Axes/Axis5",
    "root/Axes/Axis6",  "root/Axes/Axis7",  "root/Axes/Axis8",  "root/Axes/Axis9",  "root/Axes/Axis10",
    "root/Axes/Axis11", "root/Axes/Axis12", "root/Axes/Axis13", "root/Axes/Axis14", "root/Axes/Axis15"};
// Gear index g of the train is the picture at kGearNodes[g]; the last two live under root/BGparts
// rather than root/Gears.
constexpr const char* kGearNodes[kGearCount] = {
    "root/Gears/GearA",  "root/Gears/GearA0", "root/Gears/GearB",  "root/Gears/GearB0",
    "root/Gears/GearB1", "root/Gears/GearC",  "root/Gears/GearC0", "root/Gears/GearD",
    "root/Gears/GearD0", "root/Gears/GearD1", "root/BGparts/MainGear", "root/BGparts/LockGear"};
// Pieces the board draws itself rather than in the layout's pass.
constexpr const char* kOwnPieces[] = {"root/Gears", "root/Axes/", "root/BGpar"};
// BindLayout reads this entry only when the layout has more than three items.
constexpr uint32_t kLatchIndex = 3;     // the layout entry pushed out as the lock opens
// RenderBoard calls RenderFixedGears right after this entry, so those gears layer over entries 0
// and 1 and under every later one.
constexpr uint32_t kFixedGearsAfter = 1;  // the fixed gears are drawn right after this entry
constexpr float kLatchTravel = 0.3f;    // layout units
constexpr float kRimGrowth = 0.025f;    // layout units around a gear's picture
constexpr uint32_t kRimRgb = 0x282828;  // RGB (40, 40, 40)
constexpr float kMiniGame11ShadowOffset = 5.0f;  // virtual units
// A place no axle or gear of a damaged layout can be reached at.
constexpr Vector2 kNowhere{1.0e4f, 1.0e4f};

// Prefix match: "root/Axes/" keeps its slash, so the "root/Axes" group itself stays with the
// layout while every axle under it is skipped.
bool IsOwnPiece(const std::string& name) {
  for (const char* prefix : kOwnPieces)
    if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

}  // namespace

// BindLayout must run before LoadFromProfile, which needs m_train; m_playable lets the base run
// its skip and help buttons.
CMiniGame11::CMiniGame11(Ombrel::CLayout2D* layout, const SMiniGameShared& shared, CEmitterPool* fitPool)
    : CMiniGameBase("MiniGame11", kIndex, layout, shared), m_fitPool(fitPool) {
  m_completeEmitter = FindLoadedEmitter("G11_Complete");
  BindLayout();
  LoadFromProfile();
  m_playable = true;
}

void CMiniGame11::BindLayout() {
  std::array<Vector2, kGearAxisCount> axes;
  std::array<Vector2, kGearCount> homes;
  std::array<Vector2, kGearCount> sizes{};
  for (int32_t a = 0; a < kGearAxisCount; ++a) {
    m_axisNodes[a] = FindNode(kAxisNodes[a]);
    // A missing axle sits at kNowhere, so FindFreeAxisAt never finds it under the mouse.
    axes[a] = m_axisNodes[a] ? m_axisNodes[a]->position : kNowhere;
  }
  // A missing gear has no size: it can be neither picked nor meshed.
  for (int32_t g = 0; g < kGearCount; ++g) {
    m_gearNodes[g] = FindNode(kGearNodes[g]);
    homes[g] = m_gearNodes[g] ? m_gearNodes[g]->position : kNowhere;
    if (m_gearNodes[g]) sizes[g] = m_gearNodes[g]->size;
  }
  // A latch that is not a box casts to null, and RenderFixedGears then leaves it out.
  if (m_layout && m_layout->GetCount() > kLatchIndex)
    m_latch = dynamic_cast<Ombrel::SLayoutBox*>(m_layout->GetItem(kLatchIndex));
  m_train = std::make_unique<CGearTrain>(axes, homes, sizes);
}

// The first time, the block holds nothing yet, so the train writes its whole layout state into it;
// the intro flag is restored only from a written block.
void CMiniGame11::LoadFromProfile() {
  SMiniGameBlock& block = SavedBlock();
  if (GearTrainBlockWritten(block)) {
    m_introShown = GearTrainIntroFlag(block) != 0;
    m_train->Load(block);
  } else {
    m_train->StoreAll(block);
  }
}

void CMiniGame11::Enter() {
  CMiniGameBase::Enter();
  PlaySound(m_sounds, "rollgears");
}

void CMiniGame11::FadeOwnEffects(float alpha) {
  if (m_fitPool) m_fitPool->SetAlpha(alpha);
}

void CMiniGame11::Update(float dt) {
  if (!BeginUpdate(dt)) return;
  UpdatePointer();
  // The loops of the rolling lock and the gears would otherwise play on after the puzzle has
  // closed.
  if (AdvanceFade(dt) == kClosedNow) {
    StopSound(m_sounds, "unlockroll");
    StopSound(m_sounds, "rollgears");
    return;
  }
  if (m_state != kPlaying) return;

  if (m_fitPool) m_fitPool->Update(dt);
  // The flag is a reference into the saved block, so ShowIntroOnce records the intro there.
  ShowIntroOnce("G11_1_Dialog", GearTrainIntroFlag(SavedBlock()));
  if (m_pressed && IsMouseOverSkipButton()) m_skipRequested = true;
  // While the lock is still sliding, neither a click nor completion is handled, so a skip request
  // waits for a still frame.
  if (TurnTrain(dt)) return;
  if (IsPuzzleClick()) Click();
  if (m_state == kPlaying && (IsUnlocked() || m_skipRequested)) Complete();
}

// Returns whether the lock's progress changed this frame, comparing it before and after the turn;
// the angles are saved every frame.
bool CMiniGame11::TurnTrain(float dt) {
  const float before = m_train->GetUnlockProgress();
  const STrainStep step = m_train->TurnTrain(dt);
  m_train->StoreAngles(SavedBlock());
  for (const SGearFit& fit : step.fits) {
    MP::CEmitter* spark = m_fitPool ? m_fitPool->GetFreeEmitter() : nullptr;
    if (spark) {
      spark->SetPosition(LayoutToParticle(fit.point));
      spark->Start();
    }
    PlaySound(m_sounds, "gear_fit");
  }
  // Starting only a stopped emitter keeps a later lockTurned from restarting the effect midway.
  if (step.lockTurned && m_completeEmitter && m_completeEmitter->GetState() == MP::CEmitter::kStopped)
    m_completeEmitter->Start();
  // Exact comparison: any change at all counts as movement and keeps the "unlockroll" loop
  // playing.
  const bool lockMoved = m_train->GetUnlockProgress() != before;
  if (m_sounds) {
    if (!lockMoved)
      m_sounds->StopSoundByName("unlockroll");
    else if (!m_sounds->IsPlayingByName("unlockroll"))
      m_sounds->PlaySoundByName("unlockroll", 1.0f);
  }
  return lockMoved;
}

// Order of precedence: drop the held gear, pick one up, leave by the exit, else a hint note.
void CMiniGame11::Click() {
  SMiniGameBlock& block = SavedBlock();
  if (m_heldGear != kNoGear) {
    PlaySound(m_sounds, "gearin");
    // The free axle under the mouse and the mouse in layout units both go to Drop; the placement
    // is then saved.
    m_train->Drop(m_heldGear, m_train->FindFreeAxisAt(m_mouse), MouseInLayout());
    m_train->StorePlacement(block, m_heldGear);
    m_heldGear = kNoGear;
    return;
  }
  const int32_t picked = m_train->PickGear(m_mouse);
  if (picked != kNoGear) {
    PlaySound(m_sounds, "gearout");
    m_train->Lift(picked);
    m_heldGear = picked;
    return;
  }
  if (IsMouseOverExit()) {
    StartClosing();
  } else if (m_player) {
    m_player->ShowNote("G11_Hint_Note");
  }
}

// The lock's hot spot shuts for good and the way it barred opens.
void CMiniGame11::Complete() {
  HideSkipButton();
  if (m_world) {
    // Without a world only the skip button hides and the puzzle closes.
    RetireMiniGameLinks(*m_world, kIndex, "S01_Entrance Key", "Impossible");
    OpenExitsTo(*m_world, 5);
  }
  StartClosing();
}

// ---- drawing ----

void CMiniGame11::Render() {
  // With the help page up BeginRender leaves alpha at 0, so the fit sparks are drawn transparent
  // behind it.
  float alpha = 0.0f;
  if (BeginRender(alpha)) {
    RenderBoard(alpha);
    RenderLooseGears(alpha);
    RenderHeldGear(alpha);
    RenderAxes(alpha);
  } else if (m_state != kHelpShown) {
    return;
  }
  if (m_fitPool) {
    m_fitPool->SetAlpha(alpha);
    m_fitPool->Render();
  }
}

void CMiniGame11::RenderBoard(float alpha) {
  if (!m_layout) return;
  // Recorded first, each picture a layer: the background then leaves out what the board hides.
  DrawLayersOverRecord([&] {
    for (uint32_t i = 0; i < m_layout->GetCount(); ++i) {
      SetDrawOcclusionLayer(i);
      const Ombrel::SLayoutItem* item = m_layout->GetItem(i);
      // The board's own pieces are skipped here, though each index still gets its occlusion layer.
      if (item && item->visible && !IsOwnPiece(item->name)) {
        if (const auto* box = dynamic_cast<const Ombrel::SLayoutBox*>(item)) DrawNode(*box, alpha);
      }
      if (i == kFixedGearsAfter) RenderFixedGears(alpha);
    }
  });
}

// Both rims come first, then both faces, so neither gear's dark rim covers the other's face.
void CMiniGame11::RenderFixedGears(float alpha) {
  for (bool rim : {true, false}) {
    for (int32_t g : {kDrivingGear, kLockGear})
      if (m_gearNodes[g]) RenderGear(g, ToVirtualScreen(m_gearNodes[g]->position), alpha, rim);
  }
  if (!m_latch) return;
  // The latch moves right by kLatchTravel times progress: at progress 0.5 it is 0.15 layout units
  // from its place.
  const Vector2 pushed{m_latch->position.x + kLatchTravel * m_train->GetUnlockProgress(), m_latch->position.y};
  DrawPiece(*m_sprite, *m_latch,
            {ToVirtualScreen(pushed), {m_latch->size.x * kLayoutUnit, m_latch->size.y * kLayoutUnit}, 0.0f,
             PictureRgb(*m_latch), FadeByte(alpha)});
}

void CMiniGame11::RenderLooseGears(float alpha) {
  // First every loose gear's rim, so no rim is drawn over a neighbour's face.
  for (int32_t g = 0; g < kLooseGearCount; ++g)
    if (g != m_heldGear && m_gearNodes[g]) RenderGear(g, ToVirtualScreen(m_train->DrawnPosition(g)), alpha, true);
  for (int32_t g = 0; g < kLooseGearCount; ++g) {
    if (g == m_heldGear || !m_gearNodes[g]) continue;
    const Ombrel::SLayoutBox& node = *m_gearNodes[g];
    // settle 0 gives lift 1: shadow offset 5 units, alpha byte 64 times alpha; settle 0.5 gives
    // lift 0.25: offset 1.25, byte 16 times alpha; settled gears cast none.
    const float rest = 1.0f - m_train->Gear(g).settle;
    const float lift = rest * rest;  // the shadow falls away as the gear lands
    const Vector2 centre = ToVirtualScreen(m_train->DrawnPosition(g));
    // A landed gear's shadow is its height plus the rim growth, and shrinks to its bare height
    // while lifted; both sides use size.y.
    const float shadowSize = (node.size.y + (1.0f - lift) * kRimGrowth) * kLayoutUnit;
    DrawPiece(*m_sprite, node,
              {{centre.x - kMiniGame11ShadowOffset * lift, centre.y + kMiniGame11ShadowOffset * lift},
               {shadowSize, shadowSize},
               m_train->Gear(g).angle,
               0x000000,
               uint8_t(alpha * 64.0f * lift)});
    RenderGear(g, centre, alpha, false);
  }
}

// The held gear is drawn fully lifted: rim, then the shadow over it, then its face.
void CMiniGame11::RenderHeldGear(float alpha) {
  if (m_heldGear == kNoGear || !m_gearNodes[m_heldGear]) return;
  const Ombrel::SLayoutBox& node = *m_gearNodes[m_heldGear];
  RenderGear(m_heldGear, m_mouse, alpha, true);
  const float shadowSize = (node.size.y + kRimGrowth) * kLayoutUnit;
  DrawPiece(*m_sprite, node,
            {{m_mouse.x - kMiniGame11ShadowOffset, m_mouse.y + kMiniGame11ShadowOffset},
             {shadowSize, shadowSize},
             m_train->Gear(m_heldGear).angle,
             0x000000,
             uint8_t(alpha * 64.0f)});
  RenderGear(m_heldGear, m_mouse, alpha, false);
}

// Axles are drawn last, on top of the gears seated on them.
void CMiniGame11::RenderAxes(float alpha) {
  for (const Ombrel::SLayoutBox* axis : m_axisNodes)
    if (axis && axis->visible) DrawNode(*axis, alpha);
}

// A gear at a virtual-screen place, turned by its angle: its dark rim, a little larger, or the
// gear itself in its own colour.
void CMiniGame11::RenderGear(int32_t gear, const Vector2& centre, float alpha, bool rim) {
  // Callers check m_gearNodes[gear] first, since it is dereferenced here.
  const Ombrel::SLayoutBox& node = *m_gearNodes[gear];
  const float grow = rim ? kRimGrowth : 0.0f;
  DrawPiece(*m_sprite, node,
            {centre,
             {(node.size.x + grow) * kLayoutUnit, (node.size.y + grow) * kLayoutUnit},
             m_train->Gear(gear).angle,
             rim ? kRimRgb : PictureRgb(node),
             FadeByte(alpha)});
}

}  // namespace Vey
