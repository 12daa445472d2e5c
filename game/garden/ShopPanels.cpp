/*
 * Reads the shop's catalogue and the flower names from data files and rejects values the game
 * cannot work with. Both loaders build their list in file order, so the position in the file
 * becomes the index used later, and both throw on the first bad entry rather than return a partial
 * list.
 */
#include "game/garden/ShopPanels.h"

#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "game/core/Saturate.h"

#include <fmt/format.h>

namespace game {

std::shared_ptr<ShopPanels> ShopPanels::Load(const std::string& file, const std::string& name) {
    const pb::DataDocument doc = pb::DataDocument::Load(file, name);
    auto panels = std::make_shared<ShopPanels>();
    try {
        const pb::DataValue rows = doc.root().Get("Panel");
        if (!rows.IsArray()) rows.Expected("an array of rows");
        for (size_t i = 0; i < rows.Size(); ++i) {
            // Reading a value and checking it go together row by row, so an error is reported
            // against the field that caused it.
            const pb::DataValue r = rows.At(i);
            ShopPanelData row;
            row.FlowerSprite = r.Get("FlowerSprite").AsString();
            row.EarningsSpeed = r.Get("EarningsSpeed").AsInt();
            row.Cost = r.Get("Cost").AsFloat();
            row.FirstPanel = r.Get("FirstPanel").AsBool();
            if (row.EarningsSpeed <= 0)
                r.Get("EarningsSpeed").Fail("a flower earns at least one coin a second");
            if (row.Cost <= 0) r.Get("Cost").Fail("a price is above zero");
            // Written as a negated comparison so that NaN fails too: NaN passes the check for zero
            // or less above, but is not at most kMaxCost either.
            if (!(row.Cost <= kMaxCost)) r.Get("Cost").Fail(fmt::format("a price is at most {:g}", kMaxCost));
            // What the shop sells first must be payable by some balance, or the garden (and its
            // tutorial, which waits for that purchase) has no way on.
            if ((i == 0 || row.FirstPanel) && row.Cost > float(kMaxCoins))
                r.Get("Cost").Fail(fmt::format("the first flower of a type costs at most {} (the most coins a "
                                               "player can hold)",
                                               kMaxCoins));
            if (row.EarningsSpeed > kMaxEarning)
                r.Get("EarningsSpeed").Fail(fmt::format("a flower earns at most {} coins a second", kMaxEarning));
            // Rows are added without sorting or skipping, which keeps the row index equal to the
            // stage.
            panels->Panel.push_back(row);
        }
        // An empty catalogue leaves nothing to buy and the garden without a way on.
        if (panels->Panel.empty()) rows.Fail("needs at least one row (the first stage)");
    } catch (pb::DataError& e) {
        // Adds the file name and the kind of data for errors raised without a place, then passes
        // the same error on to the caller.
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
        for (size_t i = 0; i < list.Size(); ++i) {
            names.push_back(list.At(i).AsString());
            if (names.back().empty()) list.At(i).Fail("is an empty name");
        }
        // Extra names are accepted; fewer than kFlowerNameCount would leave a type without a name
        // to index.
        if (names.size() < size_t(kFlowerNameCount))
            list.Fail(fmt::format("needs a name for each of the {} flower types", kFlowerNameCount));
    } catch (pb::DataError& e) {
        e.SetPlaceIfUnknown(name, "FlowerName");
        throw;
    }
    return names;
}

} // namespace game
