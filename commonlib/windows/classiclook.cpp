/*
 * Builds a fixed light palette and installs it together with the Fusion style for the whole
 * application. The palette starts with colours shared by all states, and the disabled state is
 * then overridden role by role.
 */
#include "windows/classiclook.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

QPalette ClassicPalette() {
    const QColor grey(0xEF, 0xEF, 0xEF);
    // The arguments are, in order: window text, button, light, dark, mid, text, bright text, base
    // and window. Button and window share one grey, so buttons stand out by their edges only.
    QPalette palette(Qt::black, grey, Qt::white, QColor(0x9F, 0x9F, 0x9F), QColor(0xB8, 0xB8, 0xB8),
                     Qt::black, Qt::white, Qt::white, grey);
    palette.setColor(QPalette::Midlight, QColor(0xCA, 0xCA, 0xCA));
    palette.setColor(QPalette::Shadow, QColor(0x76, 0x76, 0x76));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, Qt::blue);
    palette.setColor(QPalette::LinkVisited, Qt::magenta);
    palette.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, Qt::black);

    // A setColor without a group writes every group, the disabled one too. The disabled colours
    // therefore have to come after the general ones, or they would be overwritten.
    const QColor disabledText(0xBE, 0xBE, 0xBE);
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Dark}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, grey);
    palette.setColor(QPalette::Disabled, QPalette::Shadow, QColor(0xB1, 0xB1, 0xB1));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));
    return palette;
}

void UseClassicLook() {
    // Fusion draws every control from the palette; a desktop's own style may bring colours of its
    // own. It is built into Qt, so no plugin is looked for.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Comes after setStyle, because a change of style can put the palette back to default colours.
    QApplication::setPalette(ClassicPalette());
}
