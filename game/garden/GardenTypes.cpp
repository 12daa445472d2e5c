/*
 * Tells the component loader which data fields and callable methods the garden's components have.
 * RegisterGardenTypes is the entry point and runs the group functions once, state hooks first.
 * Plain members are bound directly by name, while meshes, catalogues, materials and flower names
 * go through custom readers that turn a path, name or inline value into the object the component
 * holds. The field strings are the keys used in the data, so they have to match it letter for
 * letter, odd spellings included.
 */
#include "game/garden/GardenTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/bind/AssetSpecs.h"
#include "engine/data/ContentPaths.h"
#include "engine/data/Schema.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/garden/BrindlemoorScene.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/FlowerStandTwo.h"
#include "game/garden/GardenResources.h"
#include "game/garden/GardenStateHooks.h"
#include "game/garden/BoostClock.h"
#include "game/garden/LeykaTime.h"
#include "game/garden/MergeNewType.h"
#include "game/garden/Watering.h"

namespace game {

namespace {

using pb::ComponentSchemas;
using pb::TypeRegistry;

/// A mesh set by its resource name ("flowers/rose").
template <typename T> void MeshSetField(pb::Schema<T>& s, const std::string& field, MeshSet T::*member) {
    s.Custom(field, [member](T& c, const pb::DataValue& v, pb::LoadContext& ctx) {
        // The loaders must exist before the lookup below. Repeating the call for each field is
        // cheap, as it returns early once the world has them.
        AddGardenResources(ctx.world());
        const std::string name = v.AsString();
        auto set = ctx.world().resources().Get<MeshSet>(name);
        if (!set) v.Fail("is not a mesh set of the garden (flowers/chamomile, …, flowers/pots)");
        // The component gets its own copy of the set, and reaching this line with a null set
        // relies on Fail not returning.
        c.*member = *set;
    });
}

/// The catalogue: one file per flower type, in type order.
template <typename T, typename C>
void CatalogueField(pb::Schema<T>& s, const std::string& field,
                    std::vector<std::shared_ptr<const ShopPanels>> C::*member) {
    // C is separate from T because the member may be declared in a base class: for FlowerStandTwo,
    // &T::shopPanels is a pointer to a member of the class that declares it, and a single
    // parameter would not deduce.
    s.Custom(field, [member](T& c, const pb::DataValue& v, pb::LoadContext& ctx) {
        if (!v.IsArray()) v.Expected("an array of catalogue files");
        (c.*member).clear();
        // The position in the array is the flower type, which is how the stand indexes shopPanels,
        // so reordering the files changes which flower gets which prices and earnings. Clearing
        // first keeps a repeated read from appending.
        for (size_t i = 0; i < v.Size(); ++i)
            (c.*member).push_back(GardenCatalogue(ctx.world(), ctx.paths(), v.At(i).AsString()));
    });
}

template <typename T>
void MaterialField(pb::Schema<T>& s, const std::string& field, std::shared_ptr<pb::Material> T::*member) {
    // The material is described in the value itself and not fetched from the world's resources, so
    // the load context goes unused.
    s.Custom(field, [member](T& c, const pb::DataValue& v, pb::LoadContext&) {
        c.*member = pb::ReadMaterialSpec(v);
    });
}

// The camera and background fields shared by both stands and BrindlemoorScene. It returns the
// schema so that callers can go on chaining their own fields.
template <typename T> pb::Schema<T>& SceneFields(pb::Schema<T>& s) {
    return s.Field("CameraPositions", &T::CameraPositions)
        .Field("SceneCamera", &T::SceneCamera)
        .Field("PrivateCamera", &T::PrivateCamera)
        .Field("Background", &T::Background);
}

void RegisterFlower() {
    ComponentSchemas::Register<PlaceOnFlowerStand>("PlaceOnFlowerStand")
        .Field("circle", &PlaceOnFlowerStand::circle)
        .Field("circleDown", &PlaceOnFlowerStand::circleDown);

    // Held by reference so that the helper calls below extend the registered schema and not a copy
    // of it.
    auto& s = ComponentSchemas::Register<Flower>("Flower")
                  .Field("meshFilterFlower", &Flower::meshFilterFlower)
                  .Field("meshFilterPot", &Flower::meshFilterPot)
                  .Field("spawnText", &Flower::spawnText)
                  .Field("MRFlower", &Flower::MRFlower)
                  .Field("MRPot", &Flower::MRPot)
                  .Field("Hand", &Flower::Hand)
                  .Field("spawnAnim", &Flower::spawnAnim)
                  .Field("rotateShine", &Flower::rotateShine)
                  .Field("stopShine", &Flower::stopShine)
                  .Field("FlowerShadow", &Flower::FlowerShadow)
                  .Field("speedPlace", &Flower::speedPlace)
                  .Field("visual", &Flower::visual)
                  .Field("popEffect", &Flower::popEffect)
                  .Field("liftHeight", &Flower::liftHeight)
                  .Field("liftScale", &Flower::liftScale);
    MeshSetField(s, "roseStages", &Flower::roseStages);
    MeshSetField(s, "chamomileStages", &Flower::chamomileStages);
    MeshSetField(s, "callaStages", &Flower::callaStages);
    MeshSetField(s, "chrysanthemumStages", &Flower::chrysanthemumStages);
    MeshSetField(s, "incognito", &Flower::incognito);
    MeshSetField(s, "pots", &Flower::pots);
    // The flower reads the same kind of list as the stand, so the file order has to agree between
    // the two.
    CatalogueField(s, "shopPanels", &Flower::shopPanels);
    MaterialField(s, "flowerMaterial", &Flower::flowerMaterial);
    MaterialField(s, "potMaterial", &Flower::potMaterial);
    MaterialField(s, "tutorMaterialFlower", &Flower::tutorMaterialFlower);
    MaterialField(s, "tutorMaterialPot", &Flower::tutorMaterialPot);
}

// Both stands read the same fields: the second is the first one's machine with other rules.
template <typename T> void RegisterStandType(const std::string& name) {
    // The template registers the derived type under its own name, while the members it binds may
    // come from the base class.
    auto& s = SceneFields(ComponentSchemas::Register<T>(name))
                  .Field("flowerPlaces", &T::flowerPlaces)
                  .Field("flowerTemplate", &T::flowerTemplate)
                  .Field("mergeSpeed", &T::mergeSpeed)
                  .Field("basket", &T::basket)
                  .Field("conectDistance", &T::conectDistance)
                  .Field("takeFlowerWithVesk", &T::takeFlowerWithVesk)
                  .Field("WaitingFlowerText", &T::WaitingFlowerText)
                  .Field("flowerBox", &T::flowerBox)
                  .Field("shelfs", &T::shelfs)
                  .Field("locks", &T::locks)
                  .Field("mergeNewType", &T::mergeNewType)
                  .Field("MoveFlowerMerge", &T::MoveFlowerMerge)
                  .Field("bg", &T::bg)
                  .Field("WaitingFlowersPlaseHolder", &T::WaitingFlowersPlaseHolder)
                  .Field("watering", &T::watering)
                  .Field("waitingBadge", &T::waitingBadge);
    CatalogueField(s, "shopPanels", &T::shopPanels);
    // The file is read through its resolved path, and the path as written in the data is handed
    // over as well. The names are indexed by flower type when the merge panel asks for one.
    s.Custom("FlowerName", [](T& stand, const pb::DataValue& v, pb::LoadContext& ctx) {
        const std::string path = v.AsString();
        stand.FlowerName = LoadFlowerNames(ctx.paths().Resolve(path).string(), path);
    });
    // Registered per type, so a button can call it by name on either stand.
    TypeRegistry::Get().RegisterMethod<T>(name, "SpawnButton", &T::SpawnButton);
}

void RegisterStand() {
    RegisterStandType<FlowerStand>("FlowerStand");
    RegisterStandType<FlowerStandTwo>("FlowerStandTwo");
    // Registered for the first stand only: data that names StartBoost on FlowerStandTwo finds no
    // such entry from here.
    TypeRegistry::Get().RegisterMethod<FlowerStand>("FlowerStand", "StartBoost", &FlowerStand::StartBoost);
    SceneFields(ComponentSchemas::Register<BrindlemoorScene>("BrindlemoorScene"));
}

void RegisterDisplays() {
    ComponentSchemas::Register<FlowerBox>("FlowerBox")
        .Field("animator", &FlowerBox::animator)
        .Field("flowerTemplate", &FlowerBox::flowerTemplate)
        .Field("speedPlace", &FlowerBox::speedPlace)
        .Field("_tt", &FlowerBox::_tt)
        .Field("visual", &FlowerBox::visual);
    // OpenSound is bound by name below, so renaming the method in C++ must leave the string as it
    // is.
    ComponentSchemas::Register<AnimBox>("AnimBox").Field("fB", &AnimBox::fB);
    TypeRegistry::Get().RegisterMethod<AnimBox>("AnimBox", "OpenSound", &AnimBox::OpenSound);

    auto& m = ComponentSchemas::Register<MergeNewType>("MergeNewType")
                  .Field("LeftFlower", &MergeNewType::LeftFlower)
                  .Field("RightFlower", &MergeNewType::RightFlower)
                  .Field("ResultFlower", &MergeNewType::ResultFlower)
                  .Field("potLeft", &MergeNewType::potLeft)
                  .Field("potRight", &MergeNewType::potRight)
                  .Field("potFinal", &MergeNewType::potFinal);
    MeshSetField(m, "roseStages", &MergeNewType::roseStages);
    MeshSetField(m, "chamomileStages", &MergeNewType::chamomileStages);
    MeshSetField(m, "callaStages", &MergeNewType::callaStages);
    MeshSetField(m, "chrysanthemumStages", &MergeNewType::chrysanthemumStages);
    // This key is spelled with a k, unlike the flower's "incognito", and data for each component
    // has to use its own spelling.
    MeshSetField(m, "inkognito", &MergeNewType::inkognito);
    MeshSetField(m, "pots", &MergeNewType::pots);

    ComponentSchemas::Register<Watering>("Watering")
        .Field("animator", &Watering::animator)
        .Field("watering", &Watering::watering)
        .Field("glide", &Watering::glide)
        .Field("glideRate", &Watering::glideRate);
    // Takes no fields from data, but still needs the registration to be created by name.
    ComponentSchemas::Register<BoostClock>("BoostClock");
    ComponentSchemas::Register<LeykaTime>("LeykaTime")
        .Field("textOpenStage", &LeykaTime::textOpenStage)
        .Field("boosterTimerText", &LeykaTime::boosterTimerText)
        .Field("bar1", &LeykaTime::bar1)
        .Field("bar2", &LeykaTime::bar2)
        .Field("progressBarTimer", &LeykaTime::progressBarTimer)
        .Field("panel", &LeykaTime::panel);
}

} // namespace

void RegisterGardenTypes() {
    // A static local is initialised once, even with several threads calling, so further calls
    // register nothing again. The hooks go first because they must be known before a garden
    // controller is loaded.
    static const bool once = [] {
        RegisterGardenStateHooks();
        RegisterFlower();
        RegisterStand();
        RegisterDisplays();
        return true;
    }();
    (void)once;
}

} // namespace game
