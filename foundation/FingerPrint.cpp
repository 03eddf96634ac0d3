// The fingerprint's one out-of-line member, so its type information lives here.
#include "foundation/FingerPrint.h"

CFingerPrint::~CFingerPrint() = default;
