// Entry point of one edition of the main program; the edition flag is fixed
// here, at build time (1 bureau-level edition, 2 individuals' edition).
#include "shell/MainModule.h"
#include "ui/CommandApplication.h"
#include "ui/UiServices.h"

#ifndef QUENBY_EDITION
#error "QUENBY_EDITION must be 1 or 2"
#endif

int main(int argc, char** argv)
{
    // Message boxes without a title of their own, the start-up's refusals
    // included, show the program's name.
    ui::setComponentTitle(QStringLiteral("Quenby"));
    // The record list's rows take longest to read: reading starts before
    // anything else is set up.
    quenby::PrefetchRecordList();
    // Every command a person gives shows the wait cursor while it runs.
    ui::CommandApplication app(argc, argv);
    constexpr short kEditionFlag = QUENBY_EDITION;
    static_assert(kEditionFlag == 1 || kEditionFlag == 2);
    return quenby::Main(kEditionFlag);
}
