#pragma once
// The setting for a test of the fiscal facade: a fresh working folder with the chosen model,
// port and speed, the simulated printer registered as every device, scripted dialogs, the
// status-bar panels recorded and the facade state reset. All put back at the end.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <string>

#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/reglas_conf_impresora.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/veredictos_dispositivo.h"
#include "platform/impresora_fiscal_simulada.h"
#include "support/carpeta_temporal.h"
#include "support/dialogos_guion.h"
#include "support/paneles_falsos.h"

class ImpresoraPrueba {
public:
    // The pictures of the printer panel.
    static constexpr int kPanelImpresora = 3;
    static constexpr int kImagenLista = 22;
    static constexpr int kImagenOcupada = 23;

    explicit ImpresoraPrueba(const QString& modelo, const QString& puerto = QStringLiteral("COM2"),
                             const QString& velocidad = QStringLiteral("9600")) {
        configurar(modelo, puerto, velocidad);
        registrar();
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
    }
    ~ImpresoraPrueba() {
        Impresora_Fiscal::dispositivos() = {};
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
    }

    static void configurar(const QString& modelo, const QString& puerto, const QString& velocidad) {
        namespace CF = Configuracion_Fiscal;
        CF::grabar(CF::kModelo, modelo);
        CF::grabar(CF::kPuerto, puerto);
        CF::grabar(CF::kVelocidad, velocidad);
    }

    // The printer as after a restart of the program: same folder, nothing in memory.
    void reiniciar() {
        impresora = std::make_unique<ImpresoraFiscalSimulada>(carpeta_impresora());
        registrar();
    }

    QString carpeta_impresora() const { return carpeta.archivo(ImpresoraFiscalSimulada::kCarpeta); }
    ImpresoraFiscalSimulada& sim() { return *impresora; }

    // The log's lines as "TAG|message" (tags "PRN", "ERR", "INF", "ACT", ...), in order.
    QStringList log() const {
        QStringList lineas;
        static const QRegularExpression patron(QStringLiteral("^\\[[^\\]]*\\] \\[([^\\]]*)\\] - (.*)\\.$"));
        for (const QString& l : QString::fromUtf8(carpeta.leer(QStringLiteral("Brisolvek.log"))).split(QLatin1Char('\n'))) {
            const auto m = patron.match(l.trimmed());
            if (m.hasMatch()) lineas << m.captured(1) + QLatin1Char('|') + m.captured(2);
        }
        return lineas;
    }
    // The log lines of one tag, without it.
    QStringList log(const QString& tag) const {
        QStringList lineas;
        for (const QString& l : log())
            if (l.startsWith(tag + QLatin1Char('|'))) lineas << l.mid(tag.size() + 1);
        return lineas;
    }
    // The arguments of the journal's calls of one function, in order.
    QList<QStringList> argumentos(const QString& funcion) const {
        QList<QStringList> lista;
        for (const auto& l : impresora->diario())
            if (l.funcion == funcion) lista << l.argumentos;
        return lista;
    }
    // Lines joined for a readable comparison.
    static std::string texto(const QStringList& lineas) { return lineas.join(QLatin1Char('\n')).toStdString(); }

    int imagen_impresora() const { return paneles.imagenes.value(kPanelImpresora); }

    CarpetaTemporal carpeta;
    DialogosGuion dialogos;
    PanelesFalsos paneles;
    std::unique_ptr<ImpresoraFiscalSimulada> impresora = std::make_unique<ImpresoraFiscalSimulada>(carpeta_impresora());

private:
    void registrar() {
        Impresora_Fiscal::dispositivos() = {&impresora->biblioteca(), &impresora->control_epson(), &impresora->control_hasar()};
    }
};

// The models of the settings dialog's list whose tickets are decided by the printer's last
// number (the vouchers in flight on a printer), as the program tells them apart.
inline QStringList modelos_con_numero() {
    const ImpresoraPrueba p(QStringLiteral("Sin impresora"));
    const Facturacion::Servicios_Fiscales previos = Facturacion::servicios_fiscales();
    Impresora_Fiscal::enlazar_servicios_venta();
    QStringList modelos;
    for (const QString& modelo : Conf_Impresora::kModelos.split(QLatin1Char(','))) {
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_Modelo"), modelo);
        if (!Facturacion::En_Vuelo::impresora_configurada().isEmpty()) modelos << modelo;
    }
    Facturacion::servicios_fiscales() = previos;
    return modelos;
}
