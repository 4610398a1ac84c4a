#include "unit4.h"

// Placeholder until the help window's controls land: an empty dialog with the fixed constructor.
TForm4::TForm4(QWidget* parent) : QDialog(parent) {}
