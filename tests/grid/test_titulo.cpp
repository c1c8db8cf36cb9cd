// The caption bar: set, shown, cleared and the grid destroyed, without a crash.
#include <gtest/gtest.h>

#include <memory>

#include "grid/listgrid.h"

TEST(Titulo, PonerYQuitarElTituloNoRompeLaGrilla) {
    for (bool redibujo : {false, true}) {
        auto grilla = std::make_unique<ListGrid>();
        grilla->resize(400, 200);
        grilla->show();
        grilla->AddColumn(QStringLiteral("A"));
        grilla->AddItem(QStringLiteral("uno"));
        grilla->SetRedraw(redibujo);
        grilla->SetCaption(QStringLiteral("Listado"));
        grilla->SetCaption(QString());
        grilla->SetCaption(QStringLiteral("Otra vez"));
        grilla->SetCaption(QString());
        grilla.reset();
    }
}
