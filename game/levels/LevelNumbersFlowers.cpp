/*
 * Reads the table that gives each level its flower, earning and pack size, and refuses it whole at
 * the first bad entry. The pot looks entries up by level number, so their order in the file
 * carries meaning.
 */
#include "game/levels/LevelNumbersFlowers.h"

#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"

namespace game {

std::shared_ptr<LevelNumbersFlowers> LevelNumbersFlowers::Load(const std::string& path) {
    const pb::DataDocument doc = pb::DataDocument::Load(path, path);
    auto table = std::make_shared<LevelNumbersFlowers>();
    try {
        const pb::DataValue levels = doc.root().Get("Levels");
        if (!levels.IsArray()) levels.Expected("an array of levels");
        for (size_t i = 0; i < levels.Size(); ++i) {
            const pb::DataValue e = levels.At(i);
            LevelNumberFlower f;
            f.Type = e.Get("Type").AsInt();
            f.Stage = e.Get("Stage").AsInt();
            f.earning = e.Get("earning").AsInt();
            f.StagesPucks = e.Get("StagesPucks").AsInt();
            // Types 0..3 match the four mesh lists that FlowerCore::Init puts together; a fifth
            // flower needs both places changed.
            if (f.Type < 0 || f.Type > 3) e.Get("Type").Fail("is not a flower type (0..3)");
            if (f.Stage < 0 || f.Stage > 15) e.Get("Stage").Fail("is not a growth stage (0..15)");
            if (f.StagesPucks < 1) e.Get("StagesPucks").Fail("a pack holds at least one level");
            if (f.earning < 0) e.Get("earning").Fail("an earning is not negative");
            if (f.StagesPucks > 1000) e.Get("StagesPucks").Fail("a pack holds at most 1000 levels");
            table->Levels.push_back(f);
        }
        // The level panel reads entry 0 for the first pack: an empty table ends no pack.
        if (table->Levels.empty()) levels.Fail("needs at least one entry");
    } catch (pb::DataError& e) {
        // Adds the file and table name where the error has no place yet, then rethrows the same
        // error, so the caller gets no partly filled table.
        e.SetPlaceIfUnknown(path, "LevelNumbersFlowers");
        throw;
    }
    return table;
}

} // namespace game
