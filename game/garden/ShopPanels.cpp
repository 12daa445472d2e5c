#include "game/garden/ShopPanels.h"

#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"

namespace game {

std::shared_ptr<ShopPanels> ShopPanels::Load(const std::string& file, const std::string& name) {
    const pb::DataDocument doc = pb::DataDocument::Load(file, name);
    auto panels = std::make_shared<ShopPanels>();
    try {
        const pb::DataValue rows = doc.root().Get("Panel");
        if (!rows.IsArray()) rows.Expected("an array of rows");
        for (size_t i = 0; i < rows.Size(); ++i) {
            const pb::DataValue r = rows.At(i);
            ShopPanelData row;
            row.FlowerSprite = r.Get("FlowerSprite").AsString();
            row.EarningsSpeed = r.Get("EarningsSpeed").AsInt();
            row.Cost = r.Get("Cost").AsFloat();
            row.FirstPanel = r.Get("FirstPanel").AsBool();
            if (row.EarningsSpeed <= 0)
                r.Get("EarningsSpeed").Fail("a flower earns at least one coin a second");
            if (row.Cost <= 0) r.Get("Cost").Fail("a price is above zero");
            panels->Panel.push_back(row);
        }
    } catch (pb::DataError& e) {
        e.SetPlaceIfUnknown(name, "ShopPanels");
        throw;
    }
    return panels;
}

std::vector<std::string> LoadFlowerNames(const std::string& file, const std::string& name) {
    const pb::DataDocument doc = pb::DataDocument::Load(file, name);
    std::vector<std::string> names;
    try {
        const pb::DataValue list = doc.root().Get("FlowerName");
        if (!list.IsArray()) list.Expected("an array of names");
        for (size_t i = 0; i < list.Size(); ++i)
            names.push_back(list.At(i).AsString());
    } catch (pb::DataError& e) {
        e.SetPlaceIfUnknown(name, "FlowerName");
        throw;
    }
    return names;
}

} // namespace game
