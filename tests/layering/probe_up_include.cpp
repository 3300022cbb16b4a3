// Must not compile: the box store layer may not see the state machines.
// Built by the "layering" test, which passes only when this include fails.
#include "blocs/content/content_bloc.h"

int probeUpInclude() { return 0; }
