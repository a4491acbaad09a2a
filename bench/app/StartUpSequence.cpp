/*
 * Starts the program, clicks the live window open, then alternates syncs and message handling
 * until idle, at most 10000 rounds.
 */
#include "StartUpSequence.h"

#include "app/LumetraProgram.h"
#include "app/UnitMain.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowSystem.h"

using namespace plat;

void Settle() {
    for (int round = 0; round < 10000; ++round) {
        CurrentBackend().Sync();
        Application->ProcessMessages();
        if (Application->Idle() && !HasPendingMessages())
            break;
    }
    // The last round may have drawn after its own sync.
    CurrentBackend().Sync();
}

void StartWithLiveWindow() {
    Application->Initialize();
    CreateLumetraForms();
    fmMain->Show();
    fmMain->LineSensor1Click(nullptr);
    Settle();
}
