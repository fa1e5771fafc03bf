#pragma once

// The export functions of the kit, in the one namespace `Exporter`: names and
// options of files, the table writer, the OFX writer and the file plan.
#include "TamberlodeKit/export/ExportNames.h"
#include "TamberlodeKit/export/ExportPlan.h"
#include "TamberlodeKit/export/OfxWriter.h"
#include "TamberlodeKit/export/TableWriter.h"
