#include "core/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <ctime>

#include <QFile>
#include <atomic>
#include <QHash>
#include <optional>
#include <cerrno>
#include <QStringDecoder>
#include <QStringList>

#include "core/ansi.h"
#include "core/archivos.h"
#include "core/carpetas.h"
#include "core/escritura_archivos.h"
#include "core/log.h"
#include "platform/dialogos.h"

namespace INI_Functions {
namespace {

const QByteArray kBomUtf8("\xEF\xBB\xBF");

// The file as text, line by line, with what it takes to write it back unchanged: each
// line's own end and the encoding of its bytes. Files written by this program are UTF-8;
// files of earlier Windows versions hold Windows-1252 bytes, which are no valid UTF-8.
// Both readings keep every byte, so the lines a write does not touch keep their bytes.
struct Contenido {
    bool legible = true;  // false: the file is there but cannot be read
    int error = 0;        // why it cannot be read
    bool ansi = false;
    bool bom = false;
    QStringList lineas;
    QStringList finales;  // "\r\n", "\n", "\r", or "" for a last line without one

    // A line end after the last line, before more lines go after it.
    void terminar_ultima() {
        if (!finales.isEmpty() && finales.last().isEmpty()) finales.last() = QStringLiteral("\r\n");
    }
    void insertar(qsizetype posicion, const QString& linea) {
        if (posicion == lineas.size()) terminar_ultima();
        lineas.insert(posicion, linea);
        finales.insert(posicion, QStringLiteral("\r\n"));
    }
    // In the file's own encoding when every character has a code there, else in UTF-8.
    // Every line ends, the last one too: a file without its last line end is a cut one.
    QByteArray bytes() const {
        QString texto;
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            // A last line without its end takes the end of the line before it.
            const QString& fin = finales[i].isEmpty() && i > 0 ? finales[i - 1] : finales[i];
            texto += lineas[i] + (fin.isEmpty() ? QStringLiteral("\r\n") : fin);
        }
        if (ansi) {
            if (const auto enAnsi = General_Functions::bytes_ansi(texto)) return *enAnsi;
        }
        return (bom ? kBomUtf8 : QByteArray()) + texto.toUtf8();
    }
};

QString decodificar(QByteArray bytes, Contenido& contenido) {
    contenido.bom = bytes.startsWith(kBomUtf8);
    if (contenido.bom) bytes.remove(0, kBomUtf8.size());
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString texto = utf8.decode(bytes);
    if (!utf8.hasError()) return texto;
    contenido.ansi = true;
    if (contenido.bom) bytes.prepend(kBomUtf8);  // not UTF-8 after all: those bytes are text too
    contenido.bom = false;
    return General_Functions::texto_ansi(bytes);
}

Contenido contenido_de(const QByteArray& bytes);

// The bytes of a file; nothing when it is not there, or when it cannot be read (then
// `contenido` says so).
std::optional<QByteArray> leer_bytes(const QString& archivo, Contenido& contenido) {
    // Only a regular file of a sane size is read: a FIFO would hold the open, a device feed it
    // without end. Such a thing under the file's name cannot be read, so it is never replaced.
    constexpr qint64 kMaximo = 64LL * 1024 * 1024;
    const General_Functions::ArchivoChico leido = General_Functions::leer_archivo_chico(archivo, kMaximo);
    using Falla = General_Functions::ArchivoChico::Falla;
    if (leido.falla == Falla::NoExiste) return std::nullopt;
    if (!leido.leido()) {
        contenido.legible = false;
        contenido.error = leido.falla == Falla::NoSePuedeLeer ? leido.error : leido.falla == Falla::Grande ? EFBIG : EINVAL;
        return std::nullopt;
    }
    return leido.contenido;
}

Contenido leer_contenido(const QString& archivo) {
    Contenido contenido;
    const std::optional<QByteArray> bytes = leer_bytes(archivo, contenido);
    return bytes ? contenido_de(*bytes) : contenido;
}

Contenido contenido_de(const QByteArray& bytes) {
    Contenido contenido;
    const QString texto = decodificar(bytes, contenido);
    // A line ends at CR LF, at LF or at a CR alone (files edited on other systems mix them).
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fin = inicio;
        while (fin < texto.size() && texto.at(fin) != QLatin1Char('\n') && texto.at(fin) != QLatin1Char('\r')) ++fin;
        QString finLinea;
        if (fin < texto.size()) {
            const bool crlf = texto.at(fin) == QLatin1Char('\r') && fin + 1 < texto.size() && texto.at(fin + 1) == QLatin1Char('\n');
            finLinea = crlf ? QStringLiteral("\r\n") : QString(texto.at(fin));
        }
        contenido.lineas << texto.mid(inicio, fin - inicio);
        contenido.finales << finLinea;
        inicio = fin + finLinea.size();
    }
    return contenido;
}

// "[name]" → name, trimmed; otherwise a null string.
QString nombre_seccion(const QString& linea) {
    const QString t = linea.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return {};
    const int cierre = t.indexOf(QLatin1Char(']'));
    if (cierre < 0) return {};
    return t.mid(1, cierre - 1).trimmed();
}

bool es_clave(const QString& linea, const QString& clave, QString* valor = nullptr) {
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0) return false;
    if (linea.left(igual).trimmed().compare(clave.trimmed(), Qt::CaseInsensitive) != 0) return false;
    if (valor) *valor = linea.mid(igual + 1).trimmed();
    return true;
}

// Sets the key in its section (replaced where it is, else added at the section's end, else
// in a new section at the end of the file).
void poner(Contenido& contenido, const QString& seccion, const QString& clave, const QString& valor) {
    const QStringList& lineas = contenido.lineas;
    const QString nueva = clave.trimmed() + QLatin1Char('=') + valor;
    int inicioSeccion = -1;
    int ultimaDeSeccion = -1;  // last non-blank line of the section
    bool escrito = false;
    for (int i = 0; i < lineas.size() && !escrito; ++i) {
        const QString s = nombre_seccion(lineas[i]);
        if (!s.isNull()) {
            if (inicioSeccion >= 0) break;  // the section ended without the key
            if (s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0) inicioSeccion = ultimaDeSeccion = i;
            continue;
        }
        if (inicioSeccion < 0) continue;
        if (es_clave(lineas[i], clave)) {
            contenido.lineas[i] = nueva;
            escrito = true;
        } else if (!lineas[i].trimmed().isEmpty()) {
            ultimaDeSeccion = i;
        }
    }
    if (!escrito) {
        if (inicioSeccion >= 0) {
            contenido.insertar(ultimaDeSeccion + 1, nueva);
        } else {
            contenido.insertar(lineas.size(), QLatin1Char('[') + seccion.trimmed() + QLatin1Char(']'));
            contenido.insertar(lineas.size(), nueva);
        }
    }
}

}  // namespace

QString ruta_configuracion() { return Carpetas::ruta_programa(QStringLiteral("Config.zvqa")); }

namespace {

// What tells one state of a file from another without reading it: the file itself (a
// write puts a new one in its place), its size and its times to the nanosecond.
struct SelloArchivo {
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    off_t tamanio = 0;
    timespec modificado{}, cambiado{};
    bool operator==(const SelloArchivo& o) const {
        return dispositivo == o.dispositivo && nodo == o.nodo && tamanio == o.tamanio && modificado.tv_sec == o.modificado.tv_sec &&
               modificado.tv_nsec == o.modificado.tv_nsec && cambiado.tv_sec == o.cambiado.tv_sec && cambiado.tv_nsec == o.cambiado.tv_nsec;
    }
};

// Nothing for what is no regular file (a FIFO, a device, a folder, also behind a link): it is
// never opened for a read, which it would hold or feed without end, and reads as no file.
std::optional<SelloArchivo> sello_archivo(const QByteArray& camino) {
    struct stat datos {};
    if (::stat(camino.constData(), &datos) != 0 || !S_ISREG(datos.st_mode)) return std::nullopt;
    return SelloArchivo{datos.st_dev, datos.st_ino, datos.st_size, datos.st_mtim, datos.st_ctim};
}

// The file's bytes for a read, or nothing when it is not there or cannot be read (a read
// answers both alike). Straight from the system: a setting is read a dozen times in one step,
// and a file object's checks and buffers cost more than the file's few hundred bytes.
std::optional<QByteArray> bytes_para_leer(const QByteArray& camino, off_t tamanio) {
    const int fd = ::open(camino.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(tamanio) + 1);
    char bloque[4096];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        bytes.append(bloque, n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

// Whether a stamp can stand for the bytes read with it: the file's times move in coarse
// steps, so a file written in the last seconds may be written again without its stamp
// changing.
std::atomic<int> adelanto_reloj{0};

bool sello_asentado(const SelloArchivo& sello) {
    timespec ahora{};
    clock_gettime(CLOCK_REALTIME, &ahora);
    ahora.tv_sec += adelanto_reloj.load(std::memory_order_relaxed);
    constexpr time_t kSegundos = 2;
    return ahora.tv_sec - sello.modificado.tv_sec > kSegundos && ahora.tv_sec - sello.cambiado.tv_sec > kSegundos;
}

// The step of reads under way on this thread: how deep, the file's path, and the file whose
// stamp it looked at (empty until the first read, and again after a write).
struct Paso {
    int profundidad = 0;
    QString ruta;
    QString mirado;
};

Paso& paso() {
    thread_local Paso p;
    return p;
}

}  // namespace

void pruebas::adelantar_reloj(int segundos) { adelanto_reloj.store(segundos, std::memory_order_relaxed); }

PasoDeLectura::PasoDeLectura() { ++paso().profundidad; }

PasoDeLectura::~PasoDeLectura() {
    if (--paso().profundidad == 0) paso() = {};
}

QString leer_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave) {
    // A single step asks for a dozen settings one by one (a search, a sale price) from a
    // file that rarely changes: what was found in the same bytes is answered again, and
    // the file is not read again while its stamp stays the same.
    struct Leidos {
        QString archivo;
        QByteArray bytes;
        std::optional<SelloArchivo> sello;
        QHash<QString, QString> valores;
    };
    thread_local Leidos leidos;
    Paso& p = paso();
    // Within a step the file is looked at once.
    const bool visto = p.profundidad > 0 && !leidos.archivo.isEmpty() && leidos.archivo == archivo && p.mirado == archivo;
    if (!visto) {
        const QByteArray camino = QFile::encodeName(archivo);
        const std::optional<SelloArchivo> sello = sello_archivo(camino);
        if (!sello || leidos.archivo != archivo || leidos.sello != sello) {
            const std::optional<QByteArray> bytes = sello ? bytes_para_leer(camino, sello->tamanio) : std::nullopt;
            if (!bytes) {
                leidos = {};
                return {};
            }
            if (leidos.archivo != archivo || leidos.bytes != *bytes) leidos = {archivo, *bytes, std::nullopt, {}};
            leidos.sello = sello && sello_asentado(*sello) ? sello : std::nullopt;
        }
        if (p.profundidad > 0) p.mirado = archivo;
    }
    // The key made in the same buffer each time: a search asks a dozen times.
    thread_local QString llave;
    llave.resize(0);
    llave.append(seccion).append(QChar(u'\0')).append(clave);
    if (const auto hallado = leidos.valores.constFind(llave); hallado != leidos.valores.cend()) return *hallado;
    QString encontrado;
    bool enSeccion = false;
    const QStringList lineas = contenido_de(leidos.bytes).lineas;
    for (const QString& linea : lineas) {
        const QString s = nombre_seccion(linea);
        if (!s.isNull()) {
            enSeccion = s.compare(seccion.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString valor;
        if (enSeccion && es_clave(linea, clave, &valor)) {
            encontrado = valor.left(kLargoMaximoValor);
            break;
        }
    }
    leidos.valores.insert(llave, encontrado);
    return encontrado;
}

bool escribir_ini_archivo(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor,
                          int* error) {
    int sinUso = 0;
    int& numeroError = error ? *error : sinUso;
    numeroError = 0;
    // A step reads back what it writes: its next read looks at the file again.
    paso().mirado.clear();
    Contenido contenido = leer_contenido(archivo);
    // A file that is there but cannot be read is never replaced by one holding a single key.
    if (!contenido.legible) {
        numeroError = contenido.error;
        return false;
    }
    poner(contenido, seccion, clave, valor);
    // Owner-only: the configuration holds access tickets, and other files written by these
    // rules hold parts of it.
    numeroError = Escritura_Archivos::escribir(archivo, contenido.bytes(), 0600);
    return numeroError == 0;
}

QByteArray texto_con_valores(const QByteArray& texto, const QString& seccion, const QList<QPair<QString, QString>>& valores) {
    Contenido contenido = contenido_de(texto);
    for (const auto& [clave, valor] : valores) poner(contenido, seccion, clave, valor);
    return contenido.bytes();
}

bool tiene_seccion(const QByteArray& texto, const QString& seccion) {
    const Contenido contenido = contenido_de(texto);
    for (const QString& linea : contenido.lineas)
        if (nombre_seccion(linea).compare(seccion.trimmed(), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString dano_configuracion(const QByteArray& texto) {
    if (texto.trimmed().isEmpty()) return QStringLiteral("está vacío");
    if (texto.contains('\0')) return QStringLiteral("no es un archivo de texto (contiene bytes nulos)");
    if (!tiene_seccion(texto, QStringLiteral("PARAMETROS"))) return QStringLiteral("no tiene la sección [PARAMETROS] de la configuración");
    return {};
}

QString dano_archivo_configuracion(const QByteArray& bytes) {
    if (QString dano = dano_configuracion(bytes); !dano.isEmpty()) return dano;
    const QString kCortado = QStringLiteral("está cortado (su última línea no termina en un fin de línea)");
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r')) return kCortado;
    // A CR at the very end ends the last line only in a file whose lines end in a CR alone
    // elsewhere too; after lines ended by LF it is the first half of a CR LF cut short.
    if (bytes.endsWith('\r')) {
        const QStringList finales = contenido_de(bytes).finales;
        if (!finales.mid(0, finales.size() - 1).contains(QStringLiteral("\r"))) return kCortado;
    }
    return {};
}

QString leer_ini(const QString& seccion, const QString& clave) {
    Paso& p = paso();
    if (p.profundidad == 0) return leer_ini_archivo(ruta_configuracion(), seccion, clave);
    if (p.ruta.isEmpty()) p.ruta = ruta_configuracion();
    return leer_ini_archivo(p.ruta, seccion, clave);
}

void escribir_ini(const QString& seccion, const QString& clave, const QString& valor) {
    int error = 0;
    if (escribir_ini_archivo(ruta_configuracion(), seccion, clave, valor, &error)) return;
    // The old file is kept whole; the user learns that this setting was not kept, and why.
    const QString causa = Escritura_Archivos::causa(error);
    General_Functions::escribir_log(QStringLiteral("escribir_ini - No se pudo guardar ") + clave + QStringLiteral(" en ") +
                                        ruta_configuracion() + QStringLiteral(": ") + causa,
                                    QStringLiteral("E"));
    Dialogos::instancia().mensaje(QStringLiteral("No se pudo guardar la configuración: ") + causa + QLatin1Char('.'),
                                  Dialogos::Botones::Aceptar, Dialogos::Icono::Critico);
}

QString leer_parametro_ini(const QString& clave) { return leer_ini(QStringLiteral("PARAMETROS"), clave); }

void grabar_parametro_ini(const QString& clave, const QString& valor) {
    escribir_ini(QStringLiteral("PARAMETROS"), clave, valor);
}

}  // namespace INI_Functions
