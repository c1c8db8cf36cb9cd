// The fake tax authority for trying the program by hand: it listens at a fixed port, writes
// the files a clerk configures (the test authority's certificate, to be trusted by the
// machine as any authority is, and a shop certificate with its key signed by it), prints the
// addresses to put in the working folder's settings and takes orders for the next answers
// while it runs, one per line, from its standard input or appended to the file "ordenes" of
// its folder:
//
//   [n] [operación] orden [texto] [siempre]
//
//   operación  solicitar (FECAESolicitar, the default), consultar (FECompConsultar),
//              ultimo (FECompUltimoAutorizado), dummy (FEDummy)
//   orden      normal     the service's own answer (also forgets the orders still waiting)
//              cortar     acts, then the answer is cut halfway
//              retener    acts, then never answers
//              502        acts, then a gateway's 502 page comes instead of the answer
//              rechazar   refuses with the text as observation, "(10016) El numero …"
//              falla      a SOAP fault with the text (or a default one)
//   n          that many times (1 by default); "siempre": until "normal"
//
//   estado     the orders waiting and the vouchers authorised
//
// Every call is printed as it arrives, and the vouchers authorised are kept in the file
// "autorizados" of the folder (point of sale/type/number, total, document, CAE).
//
// Arguments: --carpeta DIR (default ./afip_a_mano), --puerto N (default 44300; production
// at N+1), --cuit CUIT of the shop (default 20-12345678-6).
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "core/ini.h"
#include "core/servicios_afip.h"
#include "support/certificados_prueba.h"
#include "support/servidor_afip_prueba.h"

namespace {

using Guion = ServidorAfipPrueba::GuionWsfe;

void decir(const QString& linea) {
    std::fputs((linea + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(datos) == datos.size();
}

// An order waiting for a call of its operation.
struct Orden {
    QString operacion;  // "FECAESolicitar", …
    Guion paso;
    QString texto;      // as typed, for "estado"
    int veces = 1;      // -1: until "normal"
};

class AfipAMano {
public:
    AfipAMano(const QString& carpeta, quint16 puerto) : carpeta_(carpeta) {
        afip_.servidor.escuchar_en(puerto);
        afip_.produccion.escuchar_en(puerto + 1);
        afip_.alRecibirWsfe = [this](const QString& operacion) { aplicar(operacion); };
        cargar_estado();
        auto mirar = new QTimer(QCoreApplication::instance());
        QObject::connect(mirar, &QTimer::timeout, [this] {
            informar_llamadas();
            leer_archivo_ordenes();
        });
        mirar->start(200);
    }

    QString url_homologacion() const { return afip_.url_base(); }
    QString url_produccion() const { return afip_.url_produccion(); }

    void orden(const QString& linea) {
        QStringList p = linea.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (p.isEmpty()) return;
        if (p.first() == QLatin1String("estado")) return estado();
        Orden o;
        bool esNumero = false;
        const int n = p.first().toInt(&esNumero);
        if (esNumero && p.size() > 1 && n > 0) {
            o.veces = n;
            p.removeFirst();
        }
        static const QMap<QString, QString> operaciones = {{QStringLiteral("solicitar"), QStringLiteral("FECAESolicitar")},
                                                           {QStringLiteral("consultar"), QStringLiteral("FECompConsultar")},
                                                           {QStringLiteral("ultimo"), QStringLiteral("FECompUltimoAutorizado")},
                                                           {QStringLiteral("dummy"), QStringLiteral("FEDummy")}};
        o.operacion = operaciones.value(p.first());
        if (o.operacion.isEmpty()) o.operacion = QStringLiteral("FECAESolicitar");
        else p.removeFirst();
        if (!p.isEmpty() && p.last() == QLatin1String("siempre")) {
            o.veces = -1;
            p.removeLast();
        }
        const QString verbo = p.value(0);
        const QString texto = p.mid(1).join(QLatin1Char(' '));
        if (verbo == QLatin1String("normal")) {
            ordenes_.erase(std::remove_if(ordenes_.begin(), ordenes_.end(), [&](const Orden& x) { return x.operacion == o.operacion; }),
                           ordenes_.end());
            decir(QStringLiteral("> ") + o.operacion + QStringLiteral(": respuesta normal"));
            return;
        }
        if (verbo == QLatin1String("cortar")) o.paso.perdida = Guion::Perdida::Cortada;
        else if (verbo == QLatin1String("retener")) o.paso.perdida = Guion::Perdida::Retenida;
        else if (verbo == QLatin1String("502")) o.paso.perdida = Guion::Perdida::Http502;
        else if (verbo == QLatin1String("rechazar") && !texto.isEmpty()) {
            o.paso.forma = Guion::Forma::Observaciones;
            o.paso.msg = texto;
        } else if (verbo == QLatin1String("falla")) {
            o.paso.forma = Guion::Forma::Falla;
            o.paso.msg = texto.isEmpty() ? QStringLiteral("Server was unable to process request.") : texto;
        } else {
            decir(QStringLiteral("? orden desconocida: ") + linea);
            return;
        }
        o.texto = linea.simplified();
        ordenes_.append(o);
        decir(QStringLiteral("> en espera: ") + o.texto);
    }

    void leer_archivo_ordenes() {
        QFile f(QDir(carpeta_).filePath(QStringLiteral("ordenes")));
        if (!f.open(QIODevice::ReadOnly)) return;
        if (f.size() < leidoOrdenes_) leidoOrdenes_ = 0;  // emptied: read from the start again
        f.seek(leidoOrdenes_);
        while (!f.atEnd()) {
            const QByteArray linea = f.readLine();
            if (!linea.endsWith('\n')) break;  // still being written
            leidoOrdenes_ += linea.size();
            orden(QString::fromUtf8(linea));
        }
    }

private:
    // The first order waiting for this operation goes to the front of the fake's script.
    void aplicar(const QString& operacion) {
        for (qsizetype i = 0; i < ordenes_.size(); ++i) {
            if (ordenes_[i].operacion != operacion) continue;
            afip_.guionWsfe.prepend(ordenes_[i].paso);
            decir(QStringLiteral("  (orden aplicada: ") + ordenes_[i].texto + QLatin1Char(')'));
            if (ordenes_[i].veces > 0 && --ordenes_[i].veces == 0) ordenes_.removeAt(i);
            return;
        }
    }

    void informar_llamadas() {
        for (; informadasWsfe_ < afip_.llamadasWsfe.size(); ++informadasWsfe_) {
            const auto& l = afip_.llamadasWsfe[informadasWsfe_];
            QString linea = QStringLiteral("WSFEv1 ") + (l.operacion.isEmpty() ? l.accion : l.operacion);
            if (!l.cae.isEmpty()) linea += QStringLiteral(": CAE ") + l.cae;
            if (!l.rechazo.isEmpty()) linea += QStringLiteral(": rechazo ") + l.rechazo;
            decir(linea);
        }
        for (; informadosLogins_ < afip_.logins.size(); ++informadosLogins_) {
            const auto& l = afip_.logins[informadosLogins_];
            decir(QStringLiteral("WSAA loginCms ") + l.servicio + (l.token.isEmpty() ? QStringLiteral(": rechazado (firma ") +
                                                                                         (l.firmaValida ? QStringLiteral("válida)")
                                                                                                        : QStringLiteral("no válida)"))
                                                                                  : QStringLiteral(": ticket emitido")));
        }
        if (afip_.autorizados.size() != anotados_) {
            anotados_ = afip_.autorizados.size();
            guardar_estado();
            QByteArray texto;
            for (auto it = afip_.autorizados.cbegin(); it != afip_.autorizados.cend(); ++it)
                texto += (it.key() + QStringLiteral(" total ") + it->impTotal + QStringLiteral(" doc ") + it->docTipo + QLatin1Char('/') +
                          it->docNro + QStringLiteral(" fecha ") + it->fecha + QStringLiteral(" CAE ") + it->cae + QLatin1Char('\n'))
                             .toUtf8();
            escribir(QDir(carpeta_).filePath(QStringLiteral("autorizados")), texto);
        }
    }

    // The vouchers and last numbers, so that a restarted fake goes on numbering where it was
    // and answers about the vouchers it authorised. Tickets are not kept: they belong to the
    // shop's certificate, which a restart makes anew.
    QString ruta_estado() const { return QDir(carpeta_).filePath(QStringLiteral("servidor/estado")); }
    void guardar_estado() {
        QByteArray texto;
        const auto linea = [&](const QStringList& campos) { texto += campos.join(QLatin1Char('\t')).toUtf8() + '\n'; };
        for (auto it = afip_.autorizados.cbegin(); it != afip_.autorizados.cend(); ++it)
            linea({QStringLiteral("V"), it.key(), it->impTotal, it->impNeto, it->impIva, it->docTipo, it->docNro, it->fecha, it->cae,
                   it->vencimiento, it->iva});
        for (auto it = afip_.ultimos.cbegin(); it != afip_.ultimos.cend(); ++it) linea({QStringLiteral("U"), it.key(), QString::number(*it)});
        escribir(ruta_estado(), texto);
    }
    void cargar_estado() {
        QFile f(ruta_estado());
        if (!f.open(QIODevice::ReadOnly)) return;
        while (!f.atEnd()) {
            const QStringList c = QString::fromUtf8(f.readLine()).chopped(1).split(QLatin1Char('\t'));
            if (c.value(0) == QLatin1String("V") && c.size() == 11)
                afip_.autorizados[c[1]] = {c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10]};
            else if (c.value(0) == QLatin1String("U") && c.size() == 3)
                afip_.ultimos[c[1]] = c[2].toInt();
        }
        decir(QStringLiteral("Estado anterior: %1 comprobantes autorizados").arg(afip_.autorizados.size()));
    }

    void estado() {
        decir(QStringLiteral("Órdenes en espera: %1").arg(ordenes_.size()));
        for (const Orden& o : ordenes_)
            decir(QStringLiteral("  ") + o.texto + (o.veces < 0 ? QString() : QStringLiteral(" (%1 vez/veces)").arg(o.veces)));
        decir(QStringLiteral("Autorizados: %1").arg(afip_.autorizados.size()));
        for (auto it = afip_.autorizados.cbegin(); it != afip_.autorizados.cend(); ++it)
            decir(QStringLiteral("  ") + it.key() + QStringLiteral(" total ") + it->impTotal + QStringLiteral(" CAE ") + it->cae);
    }

    QString carpeta_;
    ServidorAfipPrueba afip_;
    QList<Orden> ordenes_;
    qsizetype informadasWsfe_ = 0, informadosLogins_ = 0, anotados_ = -1;
    qint64 leidoOrdenes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser opciones;
    opciones.addOption({QStringLiteral("carpeta"), QStringLiteral("carpeta de los archivos"), QStringLiteral("DIR"), QStringLiteral("afip_a_mano")});
    opciones.addOption({QStringLiteral("puerto"), QStringLiteral("puerto de homologación"), QStringLiteral("N"), QStringLiteral("44300")});
    opciones.addOption({QStringLiteral("cuit"), QStringLiteral("CUIT del comercio"), QStringLiteral("CUIT"), QStringLiteral("20-12345678-6")});
    opciones.process(app);
    const QString carpeta = QDir(opciones.value(QStringLiteral("carpeta"))).absolutePath();
    QDir().mkpath(carpeta);
    // The fake keeps its own settings (the shop's CUIT that its tickets represent) in its folder,
    // never in the program's working folder.
    qputenv("BRISOLVEK_HOME", QFile::encodeName(QDir(carpeta).filePath(QStringLiteral("servidor"))));
    QDir().mkpath(QDir(carpeta).filePath(QStringLiteral("servidor")));
    INI_Functions::grabar_parametro_ini(QStringLiteral("IF_CUIT"), opciones.value(QStringLiteral("cuit")));

    const QString ca = QDir(carpeta).filePath(QStringLiteral("autoridad_prueba.crt"));
    const QString crt = QDir(carpeta).filePath(QStringLiteral("comercio.crt"));
    const QString key = QDir(carpeta).filePath(QStringLiteral("comercio.key"));
    if (!escribir(ca, CertificadosPrueba::autoridad_pem()) ||
        !escribir(crt, CertificadosPrueba::certificado(1, -3600, 365 * 86400LL)) || !escribir(key, CertificadosPrueba::llave(1))) {
        decir(QStringLiteral("No se pudieron escribir los certificados en ") + carpeta);
        return 1;
    }
    QFile::setPermissions(key, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(QDir(carpeta).filePath(QStringLiteral("ordenes")));

    AfipAMano afip(carpeta, static_cast<quint16>(opciones.value(QStringLiteral("puerto")).toUInt()));
    decir(QStringLiteral("Autoridad de prueba (confiar en ella): ") + ca);
    decir(QStringLiteral("Certificado del comercio: ") + crt);
    decir(QStringLiteral("Clave del comercio: ") + key);
    decir(QStringLiteral("En \"Config.zvqa\", sección [PARAMETROS]:"));
    for (const QString& clave : {Internet_functions::kClaveUrlWsaaHomologacion, Internet_functions::kClaveUrlWsfeHomologacion,
                                 Internet_functions::kClaveUrlPadronHomologacion})
        decir(QStringLiteral("  ") + clave + QLatin1Char('=') + afip.url_homologacion());
    for (const QString& clave : {Internet_functions::kClaveUrlWsaaProduccion, Internet_functions::kClaveUrlWsfeProduccion,
                                 Internet_functions::kClaveUrlPadronProduccion})
        decir(QStringLiteral("  ") + clave + QLatin1Char('=') + afip.url_produccion());
    decir(QStringLiteral("Órdenes: por la entrada o en ") + QDir(carpeta).filePath(QStringLiteral("ordenes")));

    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&entrada, &QSocketNotifier::activated, [&] {
        char linea[1024];
        const ssize_t n = ::read(STDIN_FILENO, linea, sizeof linea - 1);
        if (n <= 0) {
            entrada.setEnabled(false);  // closed: the file still takes orders
            return;
        }
        for (const QByteArray& l : QByteArray(linea, n).split('\n')) afip.orden(QString::fromUtf8(l));
    });
    return app.exec();
}
