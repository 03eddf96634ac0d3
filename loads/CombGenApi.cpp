// The default table of generator calls and the one in use.
#include "loads/CombGenApi.h"

#include "platform/combine/COMBGEN.h"

const CombGenApi& DefaultCombGenApi() {
  static const CombGenApi api{
      COMBGEN_StartSession,     COMBGEN_CloseSession,
      COMBGEN_SetNorm,          COMBGEN_GetNumOfLastGruppen,
      COMBGEN_GetLastGruppe,    COMBGEN_GetLastGruppeType,
      COMBGEN_SetLastGruppe,    COMBGEN_GetNumOfLastKat,
      COMBGEN_GetLastKat,       COMBGEN_GetPsi,
      COMBGEN_GetGamma,         COMBGEN_SetVariable,
      COMBGEN_ClearLFEW,        COMBGEN_SetNoGammaPsi,
      COMBGEN_SetLastfall,      COMBGEN_DefEinw,
      COMBGEN_EnableNachweis,   COMBGEN_Calc,
      COMBGEN_GetMessage,       COMBGEN_GetNumOfKombi,
      COMBGEN_GetKombiTypStr,   COMBGEN_GetKombiStr,
      COMBGEN_GetNumOfFaktoren, COMBGEN_GetKombi,
      COMBGEN_SetNumOfKombi,    COMBGEN_SetKombiStr,
      COMBGEN_SetKombiTypStr,   COMBGEN_Protokoll,
  };
  return api;
}

namespace {
const CombGenApi* g_Api = nullptr;
}

const CombGenApi* SetCombGenApi(const CombGenApi* api) {
  const CombGenApi* old = g_Api;
  g_Api = api;
  return old;
}

const CombGenApi& CurrentCombGenApi() { return g_Api ? *g_Api : DefaultCombGenApi(); }
