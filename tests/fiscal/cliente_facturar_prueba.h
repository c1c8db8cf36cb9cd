#pragma once
// The customer the printer days type into the invoicing window: a registered company with its
// CUIT, or a final consumer with a DNI.
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace ClienteFacturarPrueba {

inline void escribir(QWidget& ventana, bool inscripto) {
    const auto caja = [&ventana](const char* nombre) { return ventana.findChild<QLineEdit*>(QString::fromLatin1(nombre)); };
    const auto lista = [&ventana](const char* nombre) { return ventana.findChild<QComboBox*>(QString::fromLatin1(nombre)); };
    if (inscripto) {
        lista("Combo_iva")->setCurrentText(QStringLiteral("I - IVA RESPONSABLE INSCRIPTO"));
        caja("Text_rz")->setText(QStringLiteral("Obras SA"));
        caja("Text_cuit")->setText(QStringLiteral("30712345671"));
        caja("Text_dom")->setText(QStringLiteral("Mitre 10"));
    } else {
        lista("Combo_iva")->setCurrentText(QStringLiteral("F - CONSUMIDOR FINAL"));
        caja("Text_rz")->setText(QStringLiteral("Juan Pérez"));
        caja("Text_cuit")->setText(QStringLiteral("28123456"));
        lista("Combo_tipo_doc")->setCurrentText(QStringLiteral("DNI"));
    }
}

}  // namespace ClienteFacturarPrueba
