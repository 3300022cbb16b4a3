#pragma once
// The parental PIN that holds while none is stored: a build setting
// (ILO_DEFAULT_LOCK_CODE, "8537" unless the build chose another), which the
// environment variable of the same name replaces for one run.

#include <QString>

QString defaultLockCode();
