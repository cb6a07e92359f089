/*
 * Loads BMP pictures named by a script, turns and mirrors them by flag bits, and draws them on
 * layer 2 for the Pictograms script function. Each drawn picture is also recorded as a mouse area
 * that holds the names of the status and specification variables. A later click passed to
 * ChoosePictogramStatus reads the specification again, offers its status names in a pop-up menu,
 * stores the choice and redraws the chosen picture in the same place. LoadPictogram reports its
 * failures as pending script errors.
 */
#include "graphics/pictograms.h"

#include <QFileInfo>

#include "engine/engine_api.h"
#include "engine/json_fields.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/number_text.h"
#include "engine/run_host.h"
#include "graphics/graphics_families.h"
#include "graphics/layer_painting.h"
#include "graphics/mouse_areas.h"
#include "unit_support/graphics_surface.h"

using namespace Qt::Literals::StringLiterals;

// Turning is done pixel by pixel into a new image. A quarter turn swaps the sides, so a 3×2 source
// gives a 2×3 result. Under ROT90 the result's top-left pixel comes from the source's bottom-left,
// which is a clockwise turn. Mirroring runs after the turn, so it flips the turned picture.
QImage TransformedPicture(const QImage& source, int flags) {
  const int w = source.width(), h = source.height();
  QImage turned = source;
  // With several rotation flags the last of ROT90, ROT180, ROT270 wins.
  const int rotation = (flags & kRot270) ? kRot270 : (flags & kRot180) ? kRot180 : (flags & kRot90) ? kRot90 : 0;
  if (rotation == kRot180) {
    turned = QImage(w, h, source.format());
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) turned.setPixel(i, j, source.pixel(w - 1 - i, h - 1 - j));
  } else if (rotation != 0) {
    turned = QImage(h, w, source.format());
    for (int j = 0; j < w; ++j)
      for (int i = 0; i < h; ++i)
        turned.setPixel(i, j, rotation == kRot90 ? source.pixel(j, h - 1 - i) : source.pixel(w - 1 - j, i));
  }
  if (flags & kHorizontalSymmetry) turned.mirror(false, true);
  if (flags & kVerticalSymmetry) turned.mirror(true, false);
  return turned;
}

// The name is resolved by PicturePath. The call fails for anything that is not an existing file,
// whose suffix is not bmp in any letter case, or that does not decode as BMP; each failure raises
// a script error and leaves picture untouched.
bool LoadPictogram(const QString& fileName, int flags, QImage& picture) {
  const QString path = PicturePath(fileName);
  const QFileInfo file(path);
  if (!file.isFile()) {
    RaiseScriptError(MessageText(msg::kInvalidFileName, {path}));
    return false;
  }
  // The message shows the lowered suffix with its dot: PICTURE.PNG gives ".png", and a name with
  // no suffix gives ".".
  if (const QString extension = u"."_s + file.suffix().toLower(); extension != u".bmp"_s) {
    RaiseScriptError(MessageText(msg::kInvalidExtension, {extension}));
    return false;
  }
  const QImage loaded(path, "bmp");
  if (loaded.isNull()) {
    RaiseScriptError(MessageText(msg::kInvalidFileName, {path}));
    return false;
  }
  picture = TransformedPicture(loaded.convertToFormat(QImage::Format_RGB32), flags);
  return true;
}

namespace {

// Pictograms(var Status, X, Y, Specifications[, transform]): the picture of the status'th entry
// of the specification's "statuses", lower-left corner at (X, Y) on layer 2.
void Pictograms(GeneralCall& call) {
  // The status is 1-based. With three entries in "statuses", 1 to 3 are accepted, while 0 or 4
  // fail with the status and the entry count.
  const QPoint corner = WorldToPixel(call.number(1), call.number(2));
  const QStringList statuses = JsonObjectList(call.text(3), u"statuses"_s);
  const qint64 status = call.integer(0);
  if (status < 1 || status > statuses.size())
    return call.fail(msg::kStatusOutOfRange, {static_cast<long long>(status), int(statuses.size())});
  const QString file = JsonFieldText(statuses[status - 1], u"picture"_s);
  // An entry without a picture field draws nothing and records no area, and it raises no error.
  if (file.isEmpty()) return;
  // The transform is read only when exactly five arguments are given.
  const int transform = call.count() == 5 ? int(call.integer(4)) : 0;
  QImage picture;
  if (!LoadPictogram(file, transform, picture)) return;
  // Images are drawn from their top-left corner, so the picture is lifted by its height to put its
  // lower-left corner on the given point.
  if (LayerPainter painter(2); painter) painter->drawImage(corner - QPoint(0, picture.height()), picture);
  // The place is kept once as a mouse area naming the two variables, whose values a click reads.
  MouseArea area;
  // The rectangle in layer pixels that the picture covers; bottom is the given corner's y.
  area.left = corner.x();
  area.top = corner.y() - picture.height();
  area.right = corner.x() + picture.width();
  area.bottom = corner.y();
  // The names of the variables the arguments were, at most 25 characters each.
  area.varNameSpecification = VariableNameOf(call.arg(3)).left(25);
  area.varNameStatus = VariableNameOf(call.arg(0)).left(25);
  area.transform = transform;
  // A repeat at the same rectangle for the same specification variable adds nothing, so redrawing
  // in a loop does not pile up areas. The status variable is not compared.
  for (const MouseArea& known : MouseAreas())
    if (known.varNameSpecification == area.varNameSpecification && known.left == area.left &&
        known.top == area.top && known.right == area.right && known.bottom == area.bottom)
      return;
  MouseAreas().append(area);
}

constexpr UnitFunctionEntry kPictogramFunctions[] = {
    {u"Pictograms", Pictograms},
};

}  // namespace

std::span<const UnitFunctionEntry> PictogramFunctions() {
  return kPictogramFunctions;
}

// The specification is read again from its variable, so changes made since drawing are seen. The
// current status goes to the menu as a 0-based index, so status 3 becomes 2.
void ChoosePictogramStatus(const MouseArea& area, QPoint displayPixel) {
  const QStringList statuses = JsonObjectList(VariableText(area.varNameSpecification), u"statuses"_s);
  QStringList names;
  for (const QString& status : statuses) names << JsonFieldText(status, u"status_name"_s);
  double current = 0;
  ParseValueNumber(VariableText(area.varNameStatus), current);
  const int chosen = Surface().PopUpMenu(names, int(current) - 1, displayPixel);
  // With a negative result, no entry was chosen, and the variable and the picture stay as they
  // are.
  if (chosen < 0) return;
  // The choice is stored 1-based again, as a float.
  AssignVariable(area.varNameStatus, QString::number(chosen + 1), wkFloat);
  Host().RefreshViews();
  const QString file = JsonFieldText(statuses[chosen], u"picture"_s);
  QImage picture;
  // The redraw runs only when no script error is pending, such as one from the assignment, and the
  // chosen entry names a picture. It uses the area's lower-left corner and its transform.
  if (!ScriptErrorPending() && !file.isEmpty() && LoadPictogram(file, area.transform, picture)) {
    if (LayerPainter painter(2); painter) painter->drawImage(QPoint(area.left, area.bottom - picture.height()), picture);
  }
  StopForPendingError();  // shown at once
}
