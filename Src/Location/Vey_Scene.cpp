// The location logic's life: construction, entering and leaving a location, storing progress.

#include "Src/Location/Vey_Scene.h"

#include "Framework/Resources/ResourceTypes/omResourceLayout2D.h"
#include "Framework/Resources/omResourceManager.h"
#include "Framework/Scene/omSprite2DNode.h"
#include "Framework/omInput.h"
#include "Framework/omInputModule.h"
#include "Platform/PlatformSystem.h"
#include "Quor/ReportError.h"
#include "Src/World/Vey_EmitterGroup.h"
#include "Src/World/Vey_EmitterPool.h"
#include "Src/World/Vey_MPAtlas.h"
#include "Src/World/Vey_ObjectPicking.h"
#include "Src/World/Vey_SaveData.h"
#include "Src/World/Vey_SoundContainer.h"
#include "Src/World/Vey_Animation.h"

#include <algorithm>
#include <cstdio>

namespace Vey {

namespace {

// Source tag passed to HM_REPORT when a named group emitter is missing.
constexpr const char* kVeySceneSource = "Src/Location/Vey_Scene";
// The first location of the story, where a game with no saved location begins.
constexpr uint32_t kFirstLocation = 0;

// Turns a zero-based index into a one-based name of at least two digits. With the prefix "Scene",
// index 0 gives "Scene01", index 11 gives "Scene12" and index 99 gives "Scene100". snprintf cuts
// anything longer than the 32-byte buffer.
std::string NumberedName(const char* prefix, uint32_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%02u", prefix, index + 1);
  return name;
}

}  // namespace

// Hidden-object scenes sit past LocationCount in the world's scene list and use this same "Scene"
// name.
std::string LocationLayoutName(uint32_t location) { return NumberedName("Scene", location); }
std::string CloseUpLayoutName(uint32_t closeUp) { return NumberedName("Intermediate", closeUp); }

// A missing layout is reported by the typed lookup, naming it and its type.
Ombrel::CLayout2D* CResourceLayoutShelf::Load(const std::string& name) {
  // With no resource manager this yields null without a lookup. A layout that is found but not
  // loaded is loaded here, so a second Load of the same name returns the layout already in memory.
  Ombrel::CResourceLayout2D* resource = m_resources ? m_resources->GetLayout2D(name.c_str()) : nullptr;
  if (!resource) return nullptr;
  if (!resource->IsLoaded()) resource->Load();
  return resource->GetLayout();
}

// Leaving a location unloads every layout that may be loaded, so absent ones pass silently.
Ombrel::CResourceLayout2D* CResourceLayoutShelf::Find(const std::string& name) const {
  // The untyped lookup is filtered by the layout type name, and only then is the result cast to
  // the layout type.
  Ombrel::CResourceBase* resource =
      m_resources ? m_resources->FindResource(Ombrel::CResourceLayout2D::kTypeName, name.c_str()) : nullptr;
  return static_cast<Ombrel::CResourceLayout2D*>(resource);
}

void CResourceLayoutShelf::Unload(const std::string& name) {
  Ombrel::CResourceLayout2D* resource = Find(name);
  // A missing or already unloaded layout is left alone, so repeated calls are harmless.
  if (resource && resource->IsLoaded()) resource->Unload();
}

// A place left again takes the place of what was kept of it before.
void CResourceLayoutShelf::UnloadPlace(const std::vector<std::string>& names) {
  // An empty list keeps nothing. Otherwise the place is keyed by its first name, which is the
  // location's layout when LeaveLocation calls this.
  if (names.empty()) return;
  SKeptPlace place{names.front(), {}};
  for (const std::string& name : names) {
    Ombrel::CResourceLayout2D* resource = Find(name);
    if (!resource || !resource->IsLoaded()) continue;
    for (Ombrel::CResourceBase* held : resource->GetResources()) {
      // Each resource the layout uses gets an extra holder before the layout unloads, so its
      // pictures stay in memory while the place is kept. Release drops these holders later.
      held->AddHolder();
      place.held.push_back(held);
    }
    resource->Unload();
  }
  // A place left again drops its older entry's holders first, so each place is held at most once
  // and the newest entry replaces the old one.
  const auto before = std::find_if(m_kept.begin(), m_kept.end(),
                                   [&](const SKeptPlace& kept) { return kept.name == place.name; });
  if (before != m_kept.end()) {
    Release(*before);
    m_kept.erase(before);
  }
  // The list is ordered newest first. Past kKeptPlaces entries, the places left longest ago lose
  // their holders.
  m_kept.push_front(std::move(place));
  while (m_kept.size() > kKeptPlaces) {
    Release(m_kept.back());
    m_kept.pop_back();
  }
  // What the place's pictures took goes back to the system, not only to the allocator.
  PlatformReturnFreedMemory();
}

// Undoes the AddHolder calls made by UnloadPlace, one ReleaseResource per held resource.
void CResourceLayoutShelf::Release(const SKeptPlace& place) {
  for (Ombrel::CResourceBase* resource : place.held) m_resources->ReleaseResource(resource);
}

// Holders still kept when the shelf goes are all released here.
CResourceLayoutShelf::~CResourceLayoutShelf() {
  for (const SKeptPlace& place : m_kept) Release(place);
}

// Never loads anything: the result is null while the layout is absent or unloaded.
Ombrel::CLayout2D* CResourceLayoutShelf::GetLoaded(const std::string& name) const {
  Ombrel::CResourceLayout2D* resource = Find(name);
  return resource && resource->IsLoaded() ? resource->GetLayout() : nullptr;
}

// The parts must carry a world. It is bound by reference and used by every step that builds
// progress or checks indices.
CScene::CScene(SSceneParts parts) : m_parts(std::move(parts)), m_world(*m_parts.world) {
  // A random source supplied in the parts is taken over; otherwise a default CRandom is made. It
  // feeds the hint sparkles.
  m_random = m_parts.random ? std::move(m_parts.random) : std::make_unique<CRandom>();
  if (m_parts.dragNode) m_parts.dragNode->Hide();
}

CScene::~CScene() = default;

// Save data given in the parts takes precedence over the global save data. The result is null when
// neither has a current profile, and callers then skip all profile work.
SProfileData* CScene::Profile() const {
  SSaveData* save = m_parts.save ? m_parts.save : GetSaveData();
  return save ? save->CurrentProfile() : nullptr;
}

// Hint sparkles and the hidden-object marker belong to the easier game modes.
bool CScene::HintsShown() const {
  const SProfileData* profile = Profile();
  // Only the game mode values 1 and 3 show hints. With no profile, none are shown.
  return profile && (profile->gameMode == 1 || profile->gameMode == 3);
}

uint32_t CScene::LocationCount() const { return m_parts.bonus ? kBonusLocationCount : kLocationCount; }

// Hidden-object scenes are the world scene indices from LocationCount up to SceneCount. With 20
// locations and 24 scenes, for example, indices 20 to 23 qualify.
bool CScene::IsHiddenObjectScene(uint32_t location) const {
  return location >= LocationCount() && location < m_world.SceneCount();
}

void CScene::ShowNode(Ombrel::ISceneNode* node, bool shown) {
  if (!node) return;
  if (shown)
    node->Show();
  else
    node->Hide();
}

// Called after anything that may change the ambient slot, so the HUD always holds the current
// loop's slot.
void CScene::GiveHudAmbientSlot() {
  if (m_parts.hud) m_parts.hud->SetAmbientSlot(m_ambient.slot);
}

// Returns null while there is no layout or animator. The view points into the current slot, so it
// must not outlive the location. LeaveLocation uses it before ReleaseLayout for this reason.
std::unique_ptr<SAnimatedView> CScene::AnimatedView() {
  if (!m_view || !m_animations) return nullptr;
  SSceneSlot& slot = Location();
  auto view = std::unique_ptr<SAnimatedView>(new SAnimatedView{slot.objects, *m_animations, *m_view});
  view->emitters = m_parts.emitters;
  view->visibility = &slot.live.objectStates;
  view->sounds = m_parts.sounds;
  view->ambient = &m_ambient;
  return view;
}

bool CScene::LoadNextScene() {
  // There is no wrap-around: at the last location this returns false and nothing loads.
  if (m_location + 1 >= LocationCount()) return false;
  LoadScene(m_location + 1);
  return true;
}

bool CScene::LoadPreviousScene() {
  // Also refuses while the current index is outside the regular locations, such as a hidden-object
  // index.
  if (m_location == 0 || m_location >= LocationCount()) return false;
  LoadScene(m_location - 1);
  return true;
}

void CScene::LoadScene(uint32_t location) {
  // Location changes are ignored in the close-up and item-found modes and in every mode whose
  // value lies between them.
  if (m_mode >= kSceneModeCloseUp && m_mode <= kSceneModeItemFound) return;
  // A search slot is never a location: it has no exits and the screen would stay there.
  if (location >= LocationCount()) location = kFirstLocation;
  if (m_parts.tutorials) m_parts.tutorials->FinishStep();
  m_ambientTimer = 0.0f;
  if (m_parts.dialog) m_parts.dialog->CloseAtOnce();
  if (m_parts.hud) m_parts.hud->EndNote();
  // Skipped while no location has been entered yet, since there is nothing to unload or store.
  if (m_location != kNoLocation) LeaveLocation(location);
  EnterLocation(location);
}

void CScene::LeaveLocation(uint32_t next) {
  CancelDrag();  // the dragged picture is the place's, which goes
  // Running animations are settled into object states before the layout goes, so BuildProgress
  // below captures their end results.
  if (std::unique_ptr<SAnimatedView> view = AnimatedView()) ApplyObjectAnimations(*view);
  GiveHudAmbientSlot();
  if (m_view) FinishTextureAnimations(*m_view);
  // The view and animator are dropped before the layouts unload, so nothing draws an unloaded
  // layout.
  ReleaseLayout();
  if (ILayoutShelf* layouts = m_parts.layouts) {
    // The location, every close-up and every hidden-object scene are unloaded as one place, keyed
    // by the location's layout name.
    std::vector<std::string> names{LocationLayoutName(m_location)};
    for (uint32_t i = 0; i < m_world.CloseUpCount(); ++i) names.push_back(CloseUpLayoutName(i));
    for (uint32_t i = LocationCount(); i < m_world.SceneCount(); ++i) names.push_back(LocationLayoutName(i));
    layouts->UnloadPlace(names);
  }
  // Progress and the next location go into the profile now. The disk write itself waits for
  // FinishPlaceChange.
  if (SProfileData* profile = Profile()) {
    auto block = std::make_unique<SProgressBlock>();
    m_world.BuildProgress(block.get());
    SSaveData::StoreProgress(*profile, *block);
    profile->location = next;
  }
  m_savePending = true;
}

// The click on an exit is answered by the next place alone: the save (with its wait for the
// disk) and the close-ups, which the player opens later if at all, come in the frames after.
// A close-up opened before its turn loads when it opens.
void CScene::FinishPlaceChange() {
  // Each call does one task: the pending save first, then one close-up per later call. For a slot
  // whose close-ups are 2 then 5, the list holds Intermediate06 then Intermediate03, so
  // Intermediate03 loads first.
  if (m_savePending) {
    m_savePending = false;
    if (m_parts.saveGame) m_parts.saveGame();
    return;
  }
  if (m_closeUpsToLoad.empty()) return;
  if (m_parts.layouts) m_parts.layouts->Load(m_closeUpsToLoad.back());
  m_closeUpsToLoad.pop_back();
}

// Texture animations are released while the view still exists; afterwards the decoration and
// render view are refreshed for an empty scene.
void CScene::ReleaseLayout() {
  if (m_view) ReleaseTextureAnimations(*m_view);
  m_animations.reset();
  m_view = nullptr;
  RefreshDecoration();
  UpdateRenderView();
}

void CScene::EnterLocation(uint32_t location) {
  // Set first so that Location() and every following step see the new slot.
  m_location = location;
  SSceneSlot& slot = Location();
  // Only the location layout is loaded here. Its close-ups are queued for the following frames.
  m_view = m_parts.layouts ? m_parts.layouts->Load(LocationLayoutName(location)) : nullptr;
  if (m_view) AttachTextureAnimations(*m_view);
  m_animations = std::make_unique<CObjectAnimations>(slot.objects);
  if (m_parts.hud && m_parts.hud->GetMapFrame()) m_parts.hud->GetMapFrame()->VisitScene(int32_t(location));
  m_closeUpsToLoad.clear();
  // Pushed in reverse so that back(), which FinishPlaceChange takes, is the slot's first close-up.
  for (auto link = slot.closeUps.rbegin(); link != slot.closeUps.rend(); ++link)
    m_closeUpsToLoad.push_back(CloseUpLayoutName(link->closeUp));
  if (m_parts.emitters) m_parts.emitters->StopAll();
  if (m_parts.hud) m_parts.hud->SetCurrentLocation(int32_t(location));
  m_mode = kSceneModeLocation;
  // May switch the mode away from the location to a saved close-up, hidden-object scene or
  // mini-game.
  ReopenSavedScreen();
  SwitchAmbientLoop();
  StopEmitters();
  // The first pass gives the nodes their saved visibility, which PrimeStartAnimation reads. The
  // second pass below applies the states again after the effects and animations have started.
  if (m_view) ApplyObjectStates(*m_view, slot.live.objectStates);
  StartObjectEffects();
  OpenReadyExits();
  if (std::unique_ptr<SAnimatedView> view = AnimatedView()) StartViewAnimations(*view, slot.animatedObjects);
  GiveHudAmbientSlot();
  if (m_view) ApplyObjectStates(*m_view, slot.live.objectStates);
  if (HintsShown()) {
    PlaceHintSparkles();
    PlaceHiddenObjectMarker();
  }
  UpdatePointerVisibility();
  RefreshDecoration();
  UpdateRenderView();
}

// A saved word outside its range counts as nothing open.
void CScene::ReopenSavedScreen() {
  SProfileData* profile = Profile();
  if (!profile) return;
  // A saved close-up takes precedence over a hidden-object scene, which takes precedence over a
  // mini-game. Only the first valid one opens.
  if (profile->closeUp < m_world.CloseUpCount()) {
    if (!m_parts.closeUp) return;
    m_parts.closeUp->Open(int32_t(profile->closeUp), &m_ambient.sound, &m_ambient.slot);
    GiveHudAmbientSlot();
    m_mode = kSceneModeCloseUp;
    ShowNode(m_parts.captureNode, true);
  } else if (IsHiddenObjectScene(profile->hiddenObject)) {
    if (!m_parts.hiddenObjects) return;
    if (m_parts.sounds) m_parts.sounds->StopAllExcept(-1, -1);
    m_parts.hiddenObjects->Open(int32_t(profile->hiddenObject));
    m_mode = kSceneModeHiddenObjects;
    if (m_parts.hud) m_parts.hud->SetCurrentLocation(int32_t(profile->hiddenObject));
  } else if (m_world.CheckedMiniGame(profile->miniGame) != kNoMiniGame) {
    // Indexed only after CheckedMiniGame accepted the saved value. A null screen leaves the scene
    // in location mode.
    IMiniGameScreen* game = m_parts.miniGames[profile->miniGame];
    if (!game) return;
    m_miniGame = profile->miniGame;
    game->Open();
    m_mode = kSceneModeMiniGame;
  }
}

// The same loop going on across locations is not restarted.
void CScene::SwitchAmbientLoop() {
  const SSceneSlot& slot = Location();
  if (slot.sound.empty() || !m_parts.sounds) return;
  const int32_t next = SoundSlot(slot.sound);
  // Two locations with the same loop resolve to the same slot, so the sound goes on without a
  // restart.
  if (next == m_ambient.slot) return;
  // A slot of -1 means no loop is playing, so there is nothing to stop.
  if (m_ambient.slot != -1) m_parts.sounds->StopSound(m_ambient.slot);
  m_ambient.slot = next;
  m_ambient.sound = slot.sound;
  GiveHudAmbientSlot();
  m_parts.sounds->PlaySound(next, 1.0f);
}

void CScene::StopEmitters() {
  if (m_parts.emitters) m_parts.emitters->StopAll();
  if (m_parts.hints) m_parts.hints->StopAll();
}

void CScene::StartObjectEffects() {
  for (SSceneObject& object : Location().objects) {
    // Objects flagged to start their effect get it started ahead, and texture animations restart
    // only for start-animated animated sprites.
    if (object.effectStart && object.emitter) StartEffectAhead(*object.emitter, object);
    PrimeStartAnimation(object);
    Ombrel::SLayoutItem* node = FindNode(object.sprite);
    if (node && object.startAnim && node->kind == Ombrel::kLayoutAnimatedSprite)
      RestartTextureAnimation(*node, m_location, false);
  }
}

// The object's start animation becomes its current one; the animator starts it with the view.
void CScene::PrimeStartAnimation(SSceneObject& object) {
  // Only objects that name a start animation and have no current animation are primed.
  if (object.animation.empty() || object.currentAnimation != kNoAnimation) return;
  Ombrel::SLayoutItem* node = FindNode(object.sprite);
  // A hidden node is skipped unless the object is marked startAnim.
  if (!(node && node->visible) && !object.startAnim) return;
  const int32_t index = object.FindAnimation(object.animation);
  if (index == kNoAnimation) return;
  object.currentAnimation = index;
  const SAnimationDesc& animation = object.animations[size_t(index)];
  // A visibility animation first puts the node in the opposite state and records it in the world.
  // An animation that reveals the object therefore starts from hidden.
  if (animation.kind == EAnimationKind::Visible && node) {
    node->visible = !animation.visible;
    m_world.SetSceneObjectState(m_location, uint32_t(node->index), node->visible, 0);
  }
}

// An action's animation starts at once, by its kind.
void CScene::StartAnimation(SSceneObject& object, const std::string& name) {
  const int32_t index = object.FindAnimation(name);
  std::unique_ptr<SAnimatedView> view = AnimatedView();
  if (index == kNoAnimation || !view) return;
  // The index comes from pointer distance, so the object must belong to the current slot's
  // objects.
  StartObjectAnimation(*view, size_t(&object - Location().objects.data()), index);
}

// Restarts from progress 0 only when the animation is not already playing. The node index is
// recorded in the world's close-up or scene list according to closeUp.
void RestartTextureAnimation(CMap& world, Ombrel::SLayoutItem& node, uint32_t place, bool closeUp) {
  if (node.kind != Ombrel::kLayoutAnimatedSprite) return;
  Ombrel::CTextureAnimation* animation = static_cast<Ombrel::SLayoutAnimatedSprite&>(node).animation;
  if (!animation || animation->IsPlaying()) return;
  animation->SetProgress(0.0f);
  animation->Play();
  if (closeUp)
    world.AddIntermediateId(place, uint32_t(node.index));
  else
    world.AddSceneId(place, uint32_t(node.index));
}

void CScene::RestartTextureAnimation(Ombrel::SLayoutItem& node, uint32_t place, bool closeUp) {
  Vey::RestartTextureAnimation(m_world, node, place, closeUp);
}

void CScene::OpenReadyExits() {
  // Opening is one-way here, and exits flagged second are never opened by this pass.
  for (SExit& exit : Location().exits)
    if (!exit.open && !exit.second && ConditionsHold(exit.conditions)) exit.open = true;
}

void CScene::PlaceHintSparkles() {
  if (!m_parts.hints) return;
  for (SSceneObject& object : Location().objects) {
    Ombrel::SLayoutItem* node = FindNode(object.sprite);
    // Kinds above kLayoutDummy are skipped. The remaining kinds are treated as boxes in the cast
    // below.
    if (!node || !node->visible || node->kind > Ombrel::kLayoutDummy) continue;
    if (IsObjectInteractive(object.name, Location().objects))
      GiveSparkle(object, static_cast<Ombrel::SLayoutBox&>(*node));
  }
}

void CScene::GiveSparkle(SSceneObject& object, const Ombrel::SLayoutBox& node) {
  // The object's emitter is replaced only when a sparkle actually started.
  if (MP::CEmitter* sparkle = StartHintSparkle(m_parts.hints, node, m_random.get())) object.emitter = sparkle;
}

void CScene::InterruptSparkle(SSceneObject& object) {
  // Only a running sparkle is interrupted; idle or finished emitters are left as they are.
  if (object.emitter && object.emitter->GetState() == MP::CEmitter::kRunning) object.emitter->InterruptEmitter();
}

// The first opened exit into a hidden-object scene carries the marker.
void CScene::PlaceHiddenObjectMarker() {
  MP::CEmitter* marker = FindGroupEmitter("HiddenObjectScene");
  if (!marker) return;
  for (const SExit& exit : Location().exits) {
    if (!exit.open || !IsHiddenObjectScene(exit.target)) continue;
    Ombrel::SLayoutItem* node = FindNode(exit.sprite);
    // Returns rather than continuing: if the first open hidden-object exit has no usable box, no
    // marker is placed at all.
    if (!node || node->kind > Ombrel::kLayoutDummy) return;
    const Vector2& position = static_cast<Ombrel::SLayoutBox*>(node)->position;
    // Layout coordinates are scaled to particle units with y negated.
    marker->SetPosition({position.x * MP::kParticleUnits, -position.y * MP::kParticleUnits});
    marker->SetLoopMode(1);
    marker->Start();
    return;
  }
}

MP::CEmitter* CScene::FindGroupEmitter(const char* name) const {
  if (!m_parts.emitters) return nullptr;
  auto* entry = m_parts.emitters->GetEmitters().Find(name);
  if (!entry) {
    HM_REPORT(kVeySceneSource, "Emitter \"%s\" is missing", name);
    return nullptr;
  }
  return entry->value;
}

Ombrel::SLayoutItem* CScene::FindNode(const std::string& name) const {
  // An empty name or a missing view yields null without a lookup.
  return m_view && !name.empty() ? m_view->FindItem(name.c_str()) : nullptr;
}

void CScene::UpdatePointerVisibility() {
  SSaveData* save = m_parts.save ? m_parts.save : GetSaveData();
  Ombrel::CInput* input = Ombrel::GetActiveInput();
  // The pointer is requested visible only while the save's systemCursor is 0.
  if (save && input) input->RequestPointerVisibility(0, save->systemCursor == 0);
}

// Repeats LeaveLocation's storing steps without unloading or moving. It writes nothing to disk
// itself.
void CScene::StoreSceneProgress() {
  if (std::unique_ptr<SAnimatedView> view = AnimatedView()) ApplyObjectAnimations(*view);
  GiveHudAmbientSlot();
  if (m_view) FinishTextureAnimations(*m_view);
  SProfileData* profile = Profile();
  if (!profile) return;
  auto block = std::make_unique<SProgressBlock>();
  m_world.BuildProgress(block.get());
  SSaveData::StoreProgress(*profile, *block);
}

}  // namespace Vey
