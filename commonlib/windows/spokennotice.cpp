#include "windows/spokennotice.h"

#include <QAccessibleWidget>

namespace {

class NoticeAccessible : public QAccessibleWidget {
public:
    explicit NoticeAccessible(QWidget* notice)
        : QAccessibleWidget(notice, QAccessible::Notification) {}
};

QAccessibleInterface* CreateNoticeAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(SpokenNotice::staticMetaObject.className())) {
        return new NoticeAccessible(static_cast<SpokenNotice*>(object));
    }
    return nullptr;
}

}  // namespace

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent) {
    static const bool readable = [] {
        QAccessible::installFactory(CreateNoticeAccessible);
        return true;
    }();
    Q_UNUSED(readable);
    setFixedSize(0, 0);
    hide();
}

void SpokenNotice::Tell(const QString& text) {
    if (!QAccessible::isActive()) {
        return;
    }
    setAccessibleName(text);
    // Shown again, so that a notification appears even when the last one is still up.
    hide();
    show();
}
