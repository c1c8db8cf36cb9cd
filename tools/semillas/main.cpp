// generar_semillas CARPETA
//     writes "Brisolvek.install" and "clientes.install" into CARPETA (the build's shipped folder).
// generar_semillas --listas ARCHIVO [--articulos N] [--textos TEXTOS]
//     writes one lists database with N articles (3000 when not given), e.g. a million for benchmarks;
//     with TEXTOS (one text per line, as the hex digits of its bytes) its texts end with those, in turn.
#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "semillas.h"

namespace {

int uso() {
    std::fputs("uso: generar_semillas CARPETA\n"
               "     generar_semillas --listas ARCHIVO [--articulos N] [--textos TEXTOS]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 1 && !args[0].startsWith(QLatin1String("--"))) {
            const QDir carpeta(args[0]);
            Semillas::generar_listas(carpeta.filePath(QStringLiteral("Brisolvek.install")));
            Semillas::generar_clientes(carpeta.filePath(QStringLiteral("clientes.install")));
            return 0;
        }
        QString listas;
        qint64 articulos = Semillas::kArticulosDemo;
        Semillas::TextosAgregados textos;
        for (int i = 0; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--listas") && i + 1 < args.size()) {
                listas = args[++i];
            } else if (args[i] == QLatin1String("--articulos") && i + 1 < args.size()) {
                bool ok = false;
                articulos = args[++i].toLongLong(&ok);
                if (!ok || articulos < 0) return uso();
            } else if (args[i] == QLatin1String("--textos") && i + 1 < args.size()) {
                textos = Semillas::leer_textos_agregados(args[++i]);
            } else {
                return uso();
            }
        }
        if (listas.isEmpty()) return uso();
        Semillas::generar_listas(listas, articulos, textos);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generar_semillas: %s\n", e.what());
        return 1;
    }
}
