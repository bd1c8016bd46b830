#pragma once

#include <QString>
#include <QStringList>

// Whether the margins of the print setup leave room across the paper for one
// whole card, as the card reports lay the paper out (twips; a box's text counts
// by its leading number of centimetres, as the reports read it):
//   "A4 HVS", "A4 PVC"  11904 wide; a side alone comes in two columns of 4950
//                       wide cards, "Depan Belakang" one front and back pair
//                       a row, the back 5670 right of the front;
//   "Tray ID Card"      11907 wide, one 4870 wide card a row;
//   "ID Card CR80i"     the card's own page, margins unused: always room.
// The tray's page grows with the top margin and the card spacing, and an A4
// page holds a row below its fixed top margin, so only Left and Right can
// leave no room.
namespace CardRoom {

// The width a row of cards takes on the paper for the side; 0 for a paper whose
// margins are not used (or that the reports do not know).
double rowWidth(const QString &paper, const QString &side);
double paperWidth(const QString &paper);

// The captions of the margin boxes ("Left", "Right") that, as they hold `left`
// and `right`, leave no room for a card: those holding a margin above zero. Empty
// when a card has room.
QStringList crowdingBoxes(const QString &paper, const QString &side, const QString &left, const QString &right);

// The warning shown instead of a preview, naming the boxes and the paper.
QString warning(const QStringList &boxes, const QString &paper);

} // namespace CardRoom
