#pragma once

class QWidget;

// Whether the window system shows the window's opacity (QWidget::setWindowOpacity) by blending the
// window over what is behind it. On X11 only a compositing manager does that, and only while one
// runs on the window's screen; Qt's Wayland and offscreen platforms take no window opacity at all.
bool WindowSystemBlends(QWidget* window);
