// Qt's own dialogs and date editors speak the shop's language: the Spanish translations
// are loaded and every widget formats as es_AR.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "core/regional.h"

namespace {

TEST(QtEnEspanol, DialogosDeQtYFechasEnEspanol) {
    ASSERT_TRUE(Regional::poner_qt_en_espanol());

    QFileDialog archivo(nullptr, QStringLiteral("Exportar"));
    archivo.setOption(QFileDialog::DontUseNativeDialog);
    archivo.setAcceptMode(QFileDialog::AcceptSave);
    auto* botones = archivo.findChild<QDialogButtonBox*>();
    ASSERT_NE(botones, nullptr);
    EXPECT_EQ(botones->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
    EXPECT_EQ(botones->button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Guardar"));

    QDateEdit fecha(QDate(2026, 12, 14));
    fecha.setDisplayFormat(QStringLiteral("d MMM yyyy"));
    EXPECT_EQ(fecha.text(), QStringLiteral("14 dic 2026"));
}

}  // namespace
