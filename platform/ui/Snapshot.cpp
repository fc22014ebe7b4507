/*
 * Grabs a control's widget as a picture and writes it as a PNG file; for a form, only its client
 * widget is grabbed. A control without a widget raises Exception.
 */
#include "Snapshot.h"

#include "Forms.h"
#include "rtl/Files.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

void SaveControlImage(TControl* control, const String& pngFileName)
{
    QWidget* widget = control->Widget();
    if (auto* form = dynamic_cast<TForm*>(control))
        widget = form->ClientWidget();
    if (!widget)
        throw Exception(u"Елементът няма прозорец, който да бъде изобразен"_qs);
    widget->ensurePolished();
    const QImage image = widget->grab().toImage();
    if (!image.save(ToNativePath(pngFileName), "PNG"))
        throw EFCreateError(u"Cannot create file \"%1\""_qs.arg(pngFileName));
}
