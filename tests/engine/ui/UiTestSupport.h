/*
 * Sets up a small UI world for tests and records what the UI asks to have drawn. The fixture's
 * constructor adds the UI system and a first canvas; a test then hangs elements under a canvas,
 * moves time on with Step and checks the results. The recording painter draws nothing: it stores
 * each call so that a test can look at it afterwards.
 */
#pragma once
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace uitest {

/// A world with a UI and one canvas on a 1080×1920 screen.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        ui = world.AddSystem<pb::UiSystem>();
        ui->SetScreenSize(glm::vec2(1080, 1920));
        canvas = MakeCanvas("Canvas", 0);
    }

    pb::GameObject* MakeCanvas(const std::string& name, int sortOrder) {
        pb::GameObject* g = world.CreateObject(name);
        g->AddComponent<pb::Canvas>()->sortOrder = sortOrder;
        g->AddComponent<pb::UiRect>();
        return g;
    }

    /// A child element: anchored at the parent's centre unless told otherwise.
    pb::UiRect* Element(pb::GameObject* parent, const std::string& name, glm::vec2 size, glm::vec2 position = {0, 0},
                        glm::vec2 anchorMin = glm::vec2(0.5f), glm::vec2 anchorMax = glm::vec2(0.5f)) {
        pb::GameObject* g = world.CreateObject(name, parent);
        auto* r = g->AddComponent<pb::UiRect>();
        r->sizeDelta = size;
        r->anchoredPosition = position;
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        return r;
    }

    void Step(int frames = 1) {
        // The fixed step of a sixtieth of a second keeps results independent of the machine's
        // speed.
        for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
    }

    // The two pointers below are borrowed from this world; the fixture never deletes them.
    pb::World world;
    pb::UiSystem* ui = nullptr;
    pb::GameObject* canvas = nullptr;
};

/// Remembers every drawing call as a line of text, plus the structured calls.
class RecordingPainter : public pb::UiPainter {
public:
    void DrawQuad(const pb::UiQuad& q) override {
        quads.push_back(q);
        sprites.push_back(std::string(q.sprite));
        calls.push_back("quad " + std::string(q.sprite));
    }
    void DrawText(const pb::UiTextRun& t) override {
        // The text is copied beside the run so that it can be read after the frame.
        texts.push_back({std::string(t.text), t});
        calls.push_back("text " + std::string(t.text));
    }
    void SetClip(std::optional<pb::RectF> r) override {
        clips.push_back(r);
        calls.push_back(r ? "clip" : "noclip");
    }
    struct Text {
        std::string text;
        pb::UiTextRun run;
    };
    std::vector<pb::UiQuad> quads;
    std::vector<std::string> sprites; ///< the quads' sprite names (the quads' views die with the frame)
    std::vector<Text> texts;
    std::vector<std::optional<pb::RectF>> clips;
    // Keeps the order across kinds of call, which the separate lists lose: "quad leaf" followed by
    // "text Hi" shows the text was drawn on top.
    std::vector<std::string> calls;
};

inline void ExpectRect(const pb::RectF& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

} // namespace uitest
