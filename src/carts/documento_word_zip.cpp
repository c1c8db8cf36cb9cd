#include "carts/documento_word_zip.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/errores.h"
#include "core/escritura_archivos.h"
#include "core/texto.h"

namespace Documento_Word {

namespace {

const QString kOrigen = QStringLiteral("replace_word");

[[noreturn]] void fallar(const QString& motivo) { throw ErrorBrisolvek(ErrorBrisolvek::kArchivo, motivo, kOrigen); }

// How many numbered names are tried after the one asked for.
constexpr int kNombresNumerados = 999;

// "Presupuesto_…_Cliente (2).docx": the name asked for with a number before its ending.
QString nombre_numerado(const QFileInfo& destino, int numero) {
    const QString sufijo = destino.suffix();
    const QString base = sufijo.isEmpty() ? destino.fileName() : destino.fileName().chopped(sufijo.size() + 1);
    return destino.absolutePath() + QLatin1Char('/') + base + QStringLiteral(" (%1)").arg(numero) +
           (sufijo.isEmpty() ? QString() : QLatin1Char('.') + sufijo);
}

struct CerrarZip {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using Zip = std::unique_ptr<zip_t, CerrarZip>;

QString error_zip(int codigo) {
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const QString texto = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return texto;
}

Zip abrir_plantilla(const QString& plantilla) {
    QFile f(plantilla);
    const QFileInfo info(plantilla);
    if (!info.exists()) fallar(QStringLiteral("No existe el archivo del template."));
    // A folder, a pipe or a device under the template's name: opened, a pipe would wait forever.
    if (!info.isFile())
        fallar(QStringLiteral("El template no es un archivo de documento (es ") +
               (info.isDir() ? QStringLiteral("una carpeta") : QStringLiteral("un archivo especial del sistema")) +
               QStringLiteral("): ") + QDir::toNativeSeparators(plantilla));
    if (!f.open(QIODevice::ReadOnly)) fallar(QStringLiteral("No se puede leer el archivo del template: ") + f.errorString());
    // The container library opens an empty file as an empty container.
    if (f.size() == 0) fallar(QStringLiteral("El template está vacío (0 bytes); no es un documento .docx."));
    const QByteArray cabecera = f.read(8);
    f.close();
    // The older binary format is a compound file, not a zip container.
    if (cabecera == QByteArray::fromHex("D0CF11E0A1B11AE1"))
        fallar(QStringLiteral("El template es un documento binario (.doc); guárdelo como documento .docx."));
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(plantilla).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!z) fallar(QStringLiteral("El template no es un documento .docx válido (") + error_zip(codigo) + QLatin1Char(')'));
    return Zip(z);
}

QByteArray leer_parte(zip_t* z, zip_int64_t indice) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, zip_uint64_t(indice), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        fallar(QStringLiteral("No se puede leer ") + kParteDocumento + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(z)));
    // The size the container declares bounds the read (the library reads no more); a text
    // that large is no letter template and would not fit in memory once filled.
    if (st.size > zip_uint64_t(kMaximoParteDocumento)) {
        // Both sizes in one unit, the text's rounded up: never shown as large as the bound.
        constexpr double kMegabyte = 1024.0 * 1024.0;
        const double mostrado = std::ceil(double(st.size) / kMegabyte * 100.0) / 100.0 * kMegabyte;
        fallar(QStringLiteral("El template es demasiado grande: su texto (") + kParteDocumento + QStringLiteral(") ocupa %1 sin comprimir "
                                                                                                       "y se admiten hasta %2.")
                   .arg(General_Functions::formato_tamano(mostrado), General_Functions::formato_tamano(double(kMaximoParteDocumento))));
    }
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(indice), 0);
    if (!f) fallar(QStringLiteral("No se puede leer ") + kParteDocumento + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(z)));
    QByteArray datos;
    datos.resize(qsizetype(st.size));
    const zip_int64_t leidos = zip_fread(f, datos.data(), st.size);
    const bool bien = leidos == zip_int64_t(st.size);
    const QString error = bien ? QString() : QString::fromLocal8Bit(zip_file_strerror(f));
    zip_fclose(f);
    if (!bien) fallar(QStringLiteral("No se puede leer ") + kParteDocumento + QStringLiteral(": ") + error);
    return datos;
}

zip_int64_t indice_documento(zip_t* z) {
    const zip_int64_t i = zip_name_locate(z, kParteDocumento.toUtf8().constData(), 0);
    if (i < 0) fallar(QStringLiteral("El template no es un documento .docx válido (no tiene ") + kParteDocumento + QLatin1Char(')'));
    return i;
}

// ---- A macro-enabled document or a template saved as a plain document ----

const QString kTipoDocumento = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");

bool es_parte_macros(const QString& nombre) {
    static const QRegularExpression macros(QStringLiteral("^word/(_rels/)?vba[^/]*$"), QRegularExpression::CaseInsensitiveOption);
    return macros.match(nombre).hasMatch();
}

// The text without each empty element that starts with `apertura` and holds
// `atributo` (a name, '="' and the start of its value) closed by its quote, each compared
// without regard to case. A tag ends at its first ">"; the text is read once, forward, and
// a tag left open ends the search (nothing after it could close).
QString sin_elementos(const QString& texto, QLatin1String apertura, QLatin1String atributo) {
    QString resultado;
    qsizetype copiado = 0;
    for (qsizetype inicio = texto.indexOf(apertura, 0, Qt::CaseInsensitive); inicio >= 0;) {
        const qsizetype fin = texto.indexOf(QLatin1Char('>'), inicio);
        if (fin < 0) break;
        const QStringView etiqueta = QStringView(texto).mid(inicio, fin + 1 - inicio);
        const qsizetype valor = etiqueta.indexOf(atributo, 0, Qt::CaseInsensitive);
        const qsizetype comilla = valor < 0 ? -1 : etiqueta.indexOf(QLatin1Char('"'), valor + atributo.size());
        if (comilla >= 0 && comilla < etiqueta.size() - 2 && etiqueta.endsWith(QLatin1String("/>"))) {
            resultado += QStringView(texto).mid(copiado, inicio - copiado);
            copiado = fin + 1;
        }
        inicio = texto.indexOf(apertura, fin + 1, Qt::CaseInsensitive);
    }
    if (copiado == 0) return texto;
    resultado += QStringView(texto).mid(copiado);
    return resultado;
}

QByteArray tipos_de_contenido(const QByteArray& original) {
    QString t = QString::fromUtf8(original);
    static const QRegularExpression principal(
        QStringLiteral("application/vnd\\.(ms-word\\.(document|template)\\.macroEnabled(Template)?|"
                       "openxmlformats-officedocument\\.wordprocessingml\\.template)\\.main\\+xml"),
        QRegularExpression::CaseInsensitiveOption);
    t.replace(principal, kTipoDocumento);
    return sin_elementos(t, QLatin1String("<Override"), QLatin1String("PartName=\"/word/vba")).toUtf8();
}

QByteArray relaciones_documento(const QByteArray& original) {
    return sin_elementos(QString::fromUtf8(original), QLatin1String("<Relationship"), QLatin1String("Target=\"vba")).toUtf8();
}

}  // namespace

QByteArray leer_documento(const QString& plantilla) {
    Zip z = abrir_plantilla(plantilla);
    return leer_parte(z.get(), indice_documento(z.get()));
}

QString guardar_documento(const QString& plantilla, const QByteArray& documento, const QString& destino) {
    Zip origen = abrir_plantilla(plantilla);
    const zip_int64_t iDocumento = indice_documento(origen.get());

    const QFileInfo info(destino);
    QTemporaryFile temporal(Escritura_Archivos::temporal_para(Escritura_Archivos::EnCarpeta::Documento, destino));
    temporal.setAutoRemove(true);
    if (!temporal.open())
        fallar(QStringLiteral("No se puede escribir en la carpeta ") + QDir::toNativeSeparators(info.absolutePath()) +
               QStringLiteral(": ") + temporal.errorString());
    // The container is written over this name and keeps its permissions.
    // The shop's data: readable by its owner only, like the backups.
    temporal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    temporal.close();
    const QByteArray rutaTemporal = QFile::encodeName(temporal.fileName());

    int codigo = 0;
    Zip salida(zip_open(rutaTemporal.constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!salida) fallar(QStringLiteral("No se puede crear el documento: ") + error_zip(codigo));

    // Buffers handed to the container must live until it is closed.
    std::vector<QByteArray> buffers;
    buffers.reserve(3);
    auto agregar_buffer = [&](const char* nombre, QByteArray datos) {
        buffers.push_back(std::move(datos));
        zip_source_t* s = zip_source_buffer(salida.get(), buffers.back().constData(), zip_uint64_t(buffers.back().size()), 0);
        if (!s || zip_file_add(salida.get(), nombre, s, ZIP_FL_ENC_UTF_8) < 0) {
            if (s) zip_source_free(s);
            fallar(QStringLiteral("No se puede escribir el documento: ") + QString::fromLocal8Bit(zip_strerror(salida.get())));
        }
    };

    const zip_int64_t partes = zip_get_num_entries(origen.get(), 0);
    for (zip_int64_t i = 0; i < partes; ++i) {
        const char* crudo = zip_get_name(origen.get(), zip_uint64_t(i), 0);
        if (!crudo) continue;
        const QString nombre = QString::fromUtf8(crudo);
        if (es_parte_macros(nombre)) continue;
        if (i == iDocumento) {
            agregar_buffer(crudo, documento);
        } else if (nombre.compare(QStringLiteral("[Content_Types].xml"), Qt::CaseInsensitive) == 0) {
            agregar_buffer(crudo, tipos_de_contenido(leer_parte(origen.get(), i)));
        } else if (nombre.compare(QStringLiteral("word/_rels/document.xml.rels"), Qt::CaseInsensitive) == 0) {
            agregar_buffer(crudo, relaciones_documento(leer_parte(origen.get(), i)));
        } else if (nombre.endsWith(QLatin1Char('/'))) {
            if (zip_dir_add(salida.get(), crudo, 0) < 0)
                fallar(QStringLiteral("No se puede escribir el documento: ") + QString::fromLocal8Bit(zip_strerror(salida.get())));
        } else {
            zip_source_t* s = zip_source_zip(salida.get(), origen.get(), zip_uint64_t(i), 0, 0, -1);
            if (!s || zip_file_add(salida.get(), crudo, s, 0) < 0) {
                if (s) zip_source_free(s);
                fallar(QStringLiteral("No se puede copiar ") + nombre + QStringLiteral(": ") +
                       QString::fromLocal8Bit(zip_strerror(salida.get())));
            }
        }
    }
    if (zip_close(salida.get()) != 0) {
        // The writing happens here: a system cause (a full disk) is said in the program's words.
        zip_error_t* e = zip_get_error(salida.get());
        const int sistema = zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
        fallar(QStringLiteral("No se puede escribir el documento: ") +
               (sistema != 0 ? Escritura_Archivos::causa(sistema) : QString::fromLocal8Bit(zip_strerror(salida.get()))));
    }
    (void)salida.release();  // closed: nothing left to discard
    // On the disk before it takes the name: a power cut must not leave an empty document.
    if (const int e = Escritura_Archivos::sincronizar_archivo(temporal.fileName()))
        fallar(QStringLiteral("No se puede escribir el documento: ") + Escritura_Archivos::causa(e));

    // A document already under the name (one written in the same second, or by another till)
    // is never replaced: this one takes the first free name with a number.
    for (int numero = 1;; ++numero) {
        const QString nombre = numero == 1 ? destino : nombre_numerado(info, numero);
        const int e = Escritura_Archivos::renombrar_sin_reemplazar(temporal.fileName(), nombre);
        if (e == 0) {
            temporal.setAutoRemove(false);  // renamed into place
            Escritura_Archivos::sincronizar_carpeta(info.absolutePath());
            return nombre;
        }
        if (e != EEXIST || numero >= kNombresNumerados)
            fallar(QStringLiteral("No se puede guardar ") + QDir::toNativeSeparators(nombre) + QStringLiteral(": ") +
                   (e == EEXIST ? QStringLiteral("ya existen documentos con ese nombre y con los números del 2 al %1").arg(kNombresNumerados)
                                : Escritura_Archivos::causa(e)));
    }
}

}  // namespace Documento_Word
