// Must not compile: a layer's source including a header of a folder the layer
// may not see. Built by the "layering" test once for each forbidden edge, with
// ILO_PROBE_HEADER naming the header; it passes only when every include fails.
#include ILO_PROBE_HEADER

int probeUpInclude() { return 0; }
