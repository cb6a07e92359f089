/*
 * Assembles the graphics unit. One dispatch table is built from all the graphics function
 * families, colour and transformation constants are added through the constants table, and sample
 * pictures are copied in when a run starts. GraphicsUnit creates the unit once, but it installs
 * the panel-resize and pointer handlers on every call.
 */
#include "graphics/graphics_unit.h"

#include <QDir>

#include "engine/engine_api.h"
#include "engine/program_folder.h"
#include "graphics/graphics_families.h"
#include "graphics/mouse_areas.h"
#include "unit_support/described_unit.h"
#include "unit_support/graphics_surface.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The picture-transformation flags and the colours, as lines of the constants table; the
// colours are $00BBGGRR values (clBlack is $010101: pure black 0 is the tools' default).
constexpr const char16_t* kConstantLines[] = {
    u"ROT90  = 1",
    u"ROT180 = 2",
    u"ROT270 = 4",
    u"HSYMM  = 8",
    u"VSYMM  = 16",
    u"clBlack =      $010101",
    u"clGreen =      $008000",
    u"clLime =       $00FF00",
    u"clOlive =      $008080",
    u"clNavy =       $800000",
    u"clPurple =     $800080",
    u"clFuchsia =    $FF00FF",
    u"clPink    =    $CBC0FF",
    u"clViolet =     $EE82EE",
    u"clDarkViolet = $D30094",
    u"clTeal =       $808000",
    u"clLightGray =  $D3D3D3",
    u"clGray =       $808080",
    u"clSilver =     $C0C0C0",
    u"clMaroon =     $000080",
    u"clRed =        $2040FF",
    u"clOrange =     $30B0FF",
    u"clDarkOrange = $008CFF",
    u"clYellow =     $00FFFF",
    u"clYellowGreen =$32CD9A",
    u"clBlue =       $FF0000",
    u"clDarkBlue =   $8B0000",
    u"clLightBlue =  $FFD090",
    u"clAqua =       $FFFF00",
    u"clWhite =      $FFFFFF",
};

void AddGraphicsConstants() {
  AddConstantLines(kConstantLines);
}

void CallGraphicsFunction(const QString& name, const TWordArray& args, TWordStatus& result) {
  // Built on the first call and reused afterwards. A function from any of the listed families is
  // found through this one table.
  static const HandlerTable table(
      TableId::Graph, {CoordinateSystemFunctions(), DrawingFunctions(), PolylineFunctions(), PictureFunctions(),
                        PictogramFunctions(), MouseAreaFunctions(), IndicatorFunctions()},
      ArgumentCountPolicy::UpToFirstEmptyText);
  table.Call(name, args, result);
}

// A run finds the sample pictures in an empty pictures folder (the first start).
void InstallSamplePictures() {
  const QString folder = ProgramFolder() + u"pictures"_s;
  // Copies only when the folder holds no files at all. A folder with even one file receives no
  // samples.
  if (QDir(folder).entryList(QDir::Files).isEmpty()) CopyMissingFiles(ShippedFilesFolder(u"pictures"_s), folder);
}

}  // namespace

FunctionUnit& GraphicsUnit() {
  // The hooks are named by designated initializers. Any hook not listed keeps its default.
  static DescribedUnit unit(TableId::Graph, CallGraphicsFunction,
                            {.addConstants = AddGraphicsConstants, .runStarting = InstallSamplePictures});
  // These run on every call to GraphicsUnit, not only when the unit is first made.
  SetPanelResizedHandler(LayOutGraphicsDisplay);
  SetPointerHandlers({PointerMovedOverArea, PointerLeftArea, PointerReleasedOverArea});
  return unit;
}
