#pragma once
// The test's own program folder as the program's windows see it: the shared
// connection on its database, its templates and skins, scripted UI services.
#include "FormFixture.h"

#include "../platform/PlatformTestMain.h"
#include "winkit/Globals.h"
#include "ui/ScriptedUiServices.h"

namespace formtest {

class ProgramFolder : public FormFolder {
public:
    ProgramFolder()
    {
        quenby::setProgramFolder(path());
        quenby::gSkinPath = QStringLiteral(CORV_OSTREL_DIR "/皮肤/WindowsVista1.skn");
        quenby::gConn = connection();
    }
    ~ProgramFolder()
    {
        quenby::gConn.reset();
        quenby::gSkinPath.clear();
        quenby::setProgramFolder(QString());
    }
};

} // namespace formtest
