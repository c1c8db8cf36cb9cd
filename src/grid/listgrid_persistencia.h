#pragma once
// The settings bag a window keeps for each grid it holds: named values, read with a
// default (a missing key gives the default) and written with one (a value equal to its
// default is not stored; a value written without a default always is). The window keeps
// the bag as text and hands it to the grid when it builds it (ListGrid::UserControl_ReadProperties);
// saving writes the grid into an empty bag (ListGrid::UserControl_WriteProperties).
//
// Stored kinds: Booleans as true/false, whole numbers (colours as their 0x00BBGGRR or
// 0x80000000 + system-colour value) as numbers, texts as texts, fonts as the text form of
// QFont::toString().
#include <QString>
#include <QVariant>
#include <QVariantMap>

class BolsaPropiedades {
public:
    BolsaPropiedades() = default;

    // The bag of a stored text (a JSON object); an empty or unreadable text is an empty bag.
    static BolsaPropiedades desde_texto(const QString& texto);
    // The bag as a compact JSON object.
    QString a_texto() const;

    QVariant ReadProperty(const QString& clave, const QVariant& defecto) const;
    void WriteProperty(const QString& clave, const QVariant& valor, const QVariant& defecto);
    void WriteProperty(const QString& clave, const QVariant& valor);

    bool contiene(const QString& clave) const { return valores_.contains(clave); }
    const QVariantMap& entradas() const { return valores_; }

private:
    QVariantMap valores_;
};
