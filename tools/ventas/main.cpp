// generar_ventas CARPETA CANTIDAD [--repetidos N] [--formato-anterior]
//     adds CANTIDAD stored sales to the customer database "clientes.zvqa" of the working
//     folder CARPETA (which also holds the lists database the schema upgrade reads), as
//     Generador_Ventas::generar_ventas tells: N of their fiscal vouchers stored twice, and
//     with --formato-anterior the file left in the previous release's layout.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "core/errores.h"
#include "generador_ventas.h"

namespace {

int uso() {
    std::fputs("uso: generar_ventas CARPETA CANTIDAD [--repetidos N] [--formato-anterior]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) return uso();
    Generador_Ventas::Opciones opciones;
    bool ok = false;
    opciones.cantidad = args[1].toLongLong(&ok);
    if (!ok || opciones.cantidad < 0) return uso();
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--formato-anterior")) {
            opciones.formato_anterior = true;
        } else if (args[i] == QLatin1String("--repetidos") && i + 1 < args.size()) {
            opciones.repetidos = args[++i].toInt(&ok);
            if (!ok || opciones.repetidos < 0) return uso();
        } else {
            return uso();
        }
    }
    qputenv("BRISOLVEK_HOME", QDir(args[0]).absolutePath().toUtf8());
    try {
        Generador_Ventas::generar_ventas(opciones);
        return 0;
    } catch (const ErrorBrisolvek& e) {
        std::fprintf(stderr, "generar_ventas: %s\n", e.descripcion().toUtf8().constData());
        return 1;
    }
}
