/*
 * Shows a run's global and local variables in two read-only tables side by side in a horizontal
 * splitter. The local table has a checkbox that switches between the current function level and
 * all levels. refresh fills both tables from the engine's view rows, and clear empties them to one
 * blank row; both then refit the columns in front of the value column. applyLanguage relabels the
 * captions and headers and may widen the local panel. A double-click on a row emits
 * valueWindowRequested with that row's name.
 */
#include "ide/variable_grids.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/local_texts.h"
#include "engine/message_numbers.h"
#include "engine/messages.h"
#include "engine/variable_view.h"

namespace {

// The design widths of the columns before the value column, which takes the rest. A column
// grows beyond its design width when its header or a cell needs more.
const QList<int> kGlobalColumnWidths{81};
// The local grid has a level column and a name column; the global grid has only the name column in
// front of its value column.
const QList<int> kLocalColumnWidths{25, 80};
// The least width kept for the local value column when the width the local panel needs is worked
// out.
constexpr int kShortValueColumn = 120;

// Fits each listed column to its content, but never below its design width; the value column is
// not listed because the header stretches it.
void FitColumns(QTableWidget* grid, const QList<int>& designWidths) {
  for (int c = 0; c < designWidths.size(); ++c) {
    grid->resizeColumnToContents(c);
    grid->setColumnWidth(c, std::max(designWidths[c], grid->columnWidth(c)));
  }
}

QTableWidget* MakeGrid(int columns) {
  auto* grid = new QTableWidget(1, columns);
  QFont font(QStringLiteral("Consolas"));
  font.setPixelSize(16);
  grid->setFont(font);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setStyleSheet(QStringLiteral("QTableWidget::item:selected { background: #A6CAF0; color: black; }"));
  return grid;
}

QWidget* CaptionedPanel(QLabel* caption, QWidget* extra, QTableWidget* grid) {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* head = new QWidget;
  auto* headLayout = new QHBoxLayout(head);
  headLayout->setContentsMargins(2, 0, 2, 0);
  headLayout->addWidget(caption, 1);
  if (extra) headLayout->addWidget(extra);
  layout->addWidget(head);
  layout->addWidget(grid, 1);
  return panel;
}

// Puts the rows into a grid (one empty row when there are none) and selects the marked row.
void Fill(QTableWidget* grid, const QList<ViewRow>& rows, bool withLevel) {
  // At least one row remains, so an empty list leaves one blank row to select; clearContents then
  // deletes the old items and keeps the row count.
  grid->setRowCount(std::max<qsizetype>(1, rows.size()));
  grid->clearContents();
  // Stays 0 when no row is marked, so the first row is selected.
  int selected = 0;
  for (int r = 0; r < rows.size(); ++r) {
    const ViewRow& row = rows[r];
    int c = 0;
    if (withLevel) grid->setItem(r, c++, new QTableWidgetItem(QString::number(row.level)));
    grid->setItem(r, c++, new QTableWidgetItem(row.name));
    grid->setItem(r, c, new QTableWidgetItem(row.value));
    // When several rows are marked, the last one wins.
    if (row.selected) selected = r;
  }
  grid->selectRow(selected);
}

void Clear(QTableWidget* grid) {
  grid->setRowCount(1);
  grid->clearContents();
}

}  // namespace

VariableGrids::VariableGrids(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent),
      global_(MakeGrid(2)),
      local_(MakeGrid(3)),
      globalCaption_(new QLabel),
      localCaption_(new QLabel),
      allLevels_(new QCheckBox) {
  addWidget(CaptionedPanel(globalCaption_, nullptr, global_));
  addWidget(CaptionedPanel(localCaption_, allLevels_, local_));
  setSizes({600, 150});
  connect(allLevels_, &QCheckBox::toggled, this, &VariableGrids::refresh);
  const auto open = [this](QTableWidget* grid, int nameColumn) {
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid, nameColumn](int row, int) {
      if (const QTableWidgetItem* item = grid->item(row, nameColumn)) Q_EMIT valueWindowRequested(item->text());
    });
  };
  open(global_, 0);
  open(local_, 1);
  applyLanguage();
}

void VariableGrids::applyLanguage() {
  globalCaption_->setText(MessageText(msg::kGlobalVariables));
  localCaption_->setText(QStringLiteral("  ") + MessageText(msg::kLocalVariables));
  allLevels_->setText(Bilingual(u"Alll levels", u"Все уровни"));
  global_->setHorizontalHeaderLabels(
      {MessageText(msg::kNamesColumn), MessageText(msg::kValuesColumn)});
  local_->setHorizontalHeaderLabels({MessageText(msg::kFunctionLevelColumn),
                                     MessageText(msg::kNamesColumn),
                                     MessageText(msg::kValuesColumn)});
  fitColumns();
  // Headers of another language may be wider: the local panel grows (at the global panel's
  // cost) rather than scroll sideways.
  QList<int> panels = sizes();
  // For example, sizes 600 and 150 with 190 needed become 560 and 190. The global panel never goes
  // below 0, and a collapsed local panel (width 0) stays collapsed.
  if (const int needed = localPanelWidthNeeded(); panels.size() == 2 && panels[1] > 0 && panels[1] < needed) {
    panels[0] = std::max(0, panels[0] - (needed - panels[1]));
    panels[1] = needed;
    setSizes(panels);
  }
}

int VariableGrids::localPanelWidthNeeded() const {
  // Adds the short value column, both frames, the vertical scroll bar and the current widths of
  // the level and name columns, so it must run after fitColumns.
  int width = kShortValueColumn + 2 * local_->frameWidth() + local_->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < kLocalColumnWidths.size(); ++c) width += local_->columnWidth(c);
  return width;
}

void VariableGrids::setRowHeight(int height) {
  // Never lower than the grid font needs: a fallback face may be taller than the design one.
  height = std::max(height, global_->fontMetrics().height() + 2);
  global_->verticalHeader()->setDefaultSectionSize(height);
  local_->verticalHeader()->setDefaultSectionSize(height);
}

void VariableGrids::refresh() {
  Fill(global_, GlobalViewRows(), false);
  Fill(local_, LocalViewRows(allLevels_->isChecked()), true);
  fitColumns();
}

void VariableGrids::clear() {
  Clear(global_);
  Clear(local_);
  fitColumns();
}

void VariableGrids::fitColumns() {
  FitColumns(global_, kGlobalColumnWidths);
  FitColumns(local_, kLocalColumnWidths);
}
