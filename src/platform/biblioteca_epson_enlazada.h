#pragma once
// Epson's own fiscal library for Linux, "libEpsonFiscalInterface.so", bound by name at the
// first call: looked for in the folder the caller names (a setting), else in the program's
// folder, else on the system's library path (a file of that name in one of the loader's
// folders is tried by its path when the name does not load); its eighteen functions are
// resolved once it loads. A library that is not found, that is built for another kind of
// computer, or that lacks one of the functions, raises ErrorDispositivo (a library that
// cannot be loaded) on every call, saying which and why; the next call looks again.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/biblioteca_epson_fiscal.h"

class BibliotecaEpsonEnlazada : public BibliotecaEpsonFiscal {
public:
    static inline const QString kArchivo = QStringLiteral("libEpsonFiscalInterface.so");

    // carpeta_configurada is asked at each load (empty: no folder named); carpeta_programa
    // is the program's own folder.
    BibliotecaEpsonEnlazada(std::function<QString()> carpeta_configurada, QString carpeta_programa);
    ~BibliotecaEpsonEnlazada() override;

    // Whether the shop uses the real library: a folder is named, the library lies in the
    // program's folder, it loads by name, or a file of its name lies in one of the loader's
    // folders. Only a library found nowhere counts as not installed.
    bool instalada();
    // Why the installed library cannot be used, in words ("no se pudo cargar <file>: otra
    // arquitectura", "no se pudo cargar <file>: le falta la función <name>"), without the
    // list of places looked in; "" when it loads or is not installed.
    QString problema();
    // The loader's folders searched after the name (for tests; by default the system's).
    void carpetas_del_sistema(std::function<QStringList()> carpetas) { carpetasSistema_ = std::move(carpetas); }
    // The file the functions were bound from ("" while not loaded).
    QString ruta() const;
    // Where the library is looked for, in order: the files, then the bare name for the
    // system's library path.
    QStringList lugares() const;
    // The same in words, as the log and the errors name them.
    QString lugares_en_palabras() const;

    qint32 ConfigurarVelocidad(qint32 velocidad) override;
    qint32 ConfigurarPuerto(const QByteArray& puerto) override;
    qint32 Conectar() override;
    qint32 Desconectar() override;
    qint32 ConsultarDescripcionDeError(qint32 codigo, QByteArray& buffer, qint32 largo) override;
    qint32 ConsultarVersionDll(QByteArray& buffer, qint32 largo, qint32& mayor, qint32& menor) override;
    qint32 EstablecerCola(qint32 linea, const QByteArray& texto) override;
    qint32 CargarDatosCliente(const QByteArray& nombre, const QByteArray& nombre2, const QByteArray& domicilio,
                              const QByteArray& domicilio2, const QByteArray& leyenda, qint32 tipo_documento,
                              const QByteArray& numero_documento, qint32 condicion_iva) override;
    qint32 AbrirComprobante(qint32 tipo) override;
    qint32 ImprimirItem(qint32 id_modificador, const QByteArray& descripcion, const QByteArray& cantidad, const QByteArray& precio,
                        qint32 tasa_iva, qint32 impuestos_extra, const QByteArray& valor7, qint32 valor8,
                        const QByteArray& codigo_interno, const QByteArray& valor10, qint32 unidad_medida) override;
    qint32 CargarPago(qint32 id_modificador, qint32 codigo_pago, qint32 cuotas, const QByteArray& monto, const QByteArray& texto1,
                      const QByteArray& texto2, const QByteArray& texto3, const QByteArray& texto4) override;
    qint32 ConsultarTipoComprobanteActual(QByteArray& buffer, qint32 largo) override;
    qint32 ConsultarNumeroComprobanteUltimo(const QByteArray& tipo, QByteArray& buffer, qint32 largo) override;
    qint32 CerrarComprobante() override;
    qint32 Cancelar() override;
    qint32 ImprimirCierreZ() override;
    qint32 ImprimirCierreX() override;
    qint32 DescargarPeriodoPendiente(const QByteArray& carpeta) override;

private:
    struct Funciones;
    QString configurada() const;
    // The bound functions; raises the error of a library that cannot be loaded.
    const Funciones& funciones();

    // The files of the library's name in the loader's folders.
    QStringList en_carpetas_del_sistema() const;

    std::function<QString()> carpetaConfigurada_;
    std::function<QStringList()> carpetasSistema_;
    QString carpetaPrograma_;
    std::unique_ptr<Funciones> funciones_;
    QString ruta_;
};
