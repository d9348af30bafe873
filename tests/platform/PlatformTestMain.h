#pragma once
// Start-up of the platform tests: every user folder points into a fresh
// temporary folder (CoreTestMain.h), and the UI services start with no script
// unless a test installs one.
#include "CoreTestMain.h"

#include <QApplication>

#define CORV_PLATFORM_TEST_MAIN(TestClass) CORV_TEST_MAIN_WITH(QApplication, TestClass)
