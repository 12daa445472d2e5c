#include "game/flow/ChestRoomState.h"

#include "game/core/GameC.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MenuUI.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/UIForm.h"

namespace game {

namespace {

UIForm* Room() {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    return menu ? menu->ChestRoom.Get() : nullptr;
}

} // namespace

void ChestRoomState::OnStart() {
    UIForm* room = Room();
    if (!room) return;
    room->Show();
    std::weak_ptr<State> self = weak_from_this();
    closeListener_ = room->OnClose.Subscribe([self](UIForm& form) {
        if (auto state = self.lock()) static_cast<ChestRoomState&>(*state).CloseForm(form);
    });
}

void ChestRoomState::CloseForm(UIForm& form) {
    // The next state replaces this one while it still runs here.
    std::shared_ptr<State> keepAlive = shared_from_this();
    form.OnClose.Unsubscribe(closeListener_);
    closeListener_ = 0;
    GameC* game = GameC::Instance();
    if (!game) return;
    switch (form.CloseAction) {
    case CloseAction::No:
        if (!PackFinished(*game)) {
            game->StartNewGame();
            return;
        }
        // Saved by the garden's start.
        game->SaveLoadSystem().Data().PuckLevelsComplite = 0;
        State::Start<MetaGameState>();
        break;
    case CloseAction::Yes:
        // Either way out of the room settles a finished pack, or the next pack would start
        // with a full count.
        if (PackFinished(*game)) game->SaveLoadSystem().Data().PuckLevelsComplite = 0;
        State::Start<MetaGameState>();
        break;
    default:
        break;
    }
}

void ChestRoomState::OnEnd() {
    UIForm* room = Room();
    if (!room) return;
    // A state that ends another way (the developer panel's jump) must not be called back.
    if (closeListener_) room->OnClose.Unsubscribe(closeListener_);
    closeListener_ = 0;
    room->Hide();
}

} // namespace game
