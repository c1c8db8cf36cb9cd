// The configuration tab's rules without windows: how stored options are read (odd values
// included), the stale-list warning around its line cap and its day boundary, and the
// stored form of the administrator password.
#include <gtest/gtest.h>

#include <QSet>

#include "settings/clave_admin.h"
#include "settings/opciones_configuracion.h"
#include "support/ayudas_prueba.h"

using namespace Tab_Configuracion;

namespace {

TEST(OpcionesConfiguracion, LecturaDeLosAjustes) {
    const struct {
        const char* valor;
        int posicion;
        int limite;
        const char* decimales;
        const char* redondeo;
    } casos[] = {
        {"0", 0, 7, "Sin decimales", "Abajo"},
        {"1", 1, 15, "Un decimal", "Standard"},
        {"2", 2, 30, "Dos decimales", "Arriba"},
        {"4", 4, 60, "Todos", "Standard"},
        {"5", 5, 90, "Todos", "Standard"},
        {"9", -1, 90, "Todos", "Standard"},
        {"-1", -1, 90, "Decenas", "Standard"},
        {"-2", -1, 90, "Centenas", "Standard"},
        {"", -1, 90, "Todos", "Standard"},
        {"abc", -1, 90, "Todos", "Standard"},
        {"1,5", -1, 90, "Dos decimales", "Standard"},
    };
    for (const auto& c : casos) {
        const QString valor = t(c.valor);
        EXPECT_EQ(posicion_dias(valor), c.posicion) << c.valor;
        EXPECT_EQ(limite_dias(valor), c.limite) << c.valor;
        EXPECT_EQ(texto_decimales(valor), t(c.decimales)) << c.valor;
        EXPECT_EQ(texto_redondeo(valor), t(c.redondeo)) << c.valor;
    }
    // The two readers of check boxes have opposite defaults: here an empty or odd value counts as
    // checked and just "0" clears it, while es_numero_uno takes the same values as unchecked.
    EXPECT_TRUE(marcada_salvo_cero(QString()));
    EXPECT_TRUE(marcada_salvo_cero(t("x")));
    EXPECT_FALSE(marcada_salvo_cero(t("0")));
    EXPECT_TRUE(es_numero_uno(t("1")));
    EXPECT_FALSE(es_numero_uno(QString()));
    EXPECT_FALSE(es_numero_uno(t("si")));
    EXPECT_FALSE(como_entero(t("uno")).has_value());
    // -9 stands for a failed reading and cannot equal 2, so a missing value fails the check
    // without an access to an empty optional.
    EXPECT_EQ(como_entero(t("2")).value_or(-9), 2);
}

// The texts offered by the list are paired by position with the values they store, from "3" down
// to "-2". Adding or reordering a text means changing valores as well, since it is indexed with
// the same i.
TEST(OpcionesConfiguracion, ValoresQueEscribenLasListas) {
    const QStringList digitos = kDigitosSignificativos.split(QLatin1Char(','));
    const QStringList valores = {t("3"), t("2"), t("1"), t("0"), t("-1"), t("-2")};
    for (int i = 0; i < digitos.size(); ++i) {
        EXPECT_EQ(valor_decimales(digitos[i]), valores[i]);
        // The first three texts, those that store 3, 2 and 1, are the ones that take a rounding
        // mode.
        EXPECT_EQ(decimales_con_modo(digitos[i]), i < 3) << digitos[i].toStdString();
    }
    EXPECT_TRUE(valor_decimales(QString()).isEmpty());
    EXPECT_EQ(valor_redondeo(t("Abajo")), t("0"));
    EXPECT_EQ(valor_redondeo(t("Standard")), t("1"));
    EXPECT_EQ(valor_redondeo(t("Arriba")), t("2"));
    // The match is case sensitive, and an unknown text gives an empty value instead of a default.
    EXPECT_TRUE(valor_redondeo(t("standard")).isEmpty());
}

// Builds lists of the same age named Prov 1, Prov 2 and so on, so a test can tell by name which
// ones reached the text. Forty days before 2025-03-17 gives "2025-02-05 10:00:00".
QList<ListaProveedor> listas_de_edad(int cantidad, int dias, const QDate& hoy) {
    QList<ListaProveedor> listas;
    for (int i = 0; i < cantidad; ++i)
        listas.append({QStringLiteral("Prov %1").arg(i + 1), hoy.addDays(-dias).toString(QStringLiteral("yyyy-MM-dd")) + t(" 10:00:00")});
    return listas;
}

// All the lists are 40 days old against a limit of 30, so the count alone decides the result. Five
// lists give five lines and no closing line; six give the same five plus "y otras listas". With no
// lists the text is empty.
TEST(OpcionesConfiguracion, AdvertenciaDeListasViejasCortaEnCinco) {
    const QDate hoy(2025, 3, 17);
    const struct {
        int cantidad;
        int lineas;
        bool otras;
    } casos[] = {{0, 0, false}, {1, 1, false}, {5, 5, false}, {6, 5, true}, {7, 5, true}};
    for (const auto& c : casos) {
        const QString texto = texto_listas_desactualizadas(listas_de_edad(c.cantidad, 40, hoy), 30, hoy);
        EXPECT_EQ(int(texto.count(t("  Las listas de '"))), c.lineas) << c.cantidad;
        EXPECT_EQ(texto.contains(t("  y otras listas de precios...\r\n")), c.otras) << c.cantidad;
        EXPECT_EQ(texto.isEmpty(), c.cantidad == 0);
    }
    // The first five in the order given, each with the first ten characters of its date.
    const QString texto = texto_listas_desactualizadas(listas_de_edad(7, 40, hoy), 30, hoy);
    EXPECT_TRUE(texto.startsWith(t("  Las listas de 'Prov 1' no se actualizan desde el 2025-02-05.\r\n  Las listas de 'Prov 2'")));
    EXPECT_FALSE(texto.contains(t("Prov 6")));
}

// The limit is strict and counts calendar days, ignoring the time: 10 March at 23:59:59 is 7 days
// before 17 March and is not reported, while 9 March at 00:00 is 8 and is. Lists with an
// unreadable or empty date are left out and do not stop the rest.
TEST(OpcionesConfiguracion, AdvertenciaSoloPasadoElLimite) {
    const QDate hoy(2025, 3, 17);
    QList<ListaProveedor> listas = {
        {t("Justo"), t("2025-03-10 23:59:59")},    // 7 days: not older than 7
        {t("Pasada"), t("2025-03-09 00:00:00")},   // 8 days
        {t("Rota"), t("sin fecha")},
        {t("Vacía"), QString()},
    };
    const QString texto = texto_listas_desactualizadas(listas, 7, hoy);
    EXPECT_EQ(texto, t("  Las listas de 'Pasada' no se actualizan desde el 2025-03-09.\r\n"));
    EXPECT_EQ(dias_desde(t("2025-03-10 23:59:59"), hoy).value_or(-1), 7);
    // Dates written day first are understood too; -1 as the fallback makes an unread date fail the
    // check.
    EXPECT_EQ(dias_desde(t("16/03/2025"), hoy).value_or(-1), 1);
    EXPECT_FALSE(dias_desde(t("sin fecha"), hoy).has_value());
    const QString mensaje = mensaje_listas_desactualizadas(texto);
    EXPECT_TRUE(mensaje.startsWith(t("Algunas listas de precios están desactualizadas:\r\n\r\n  Las listas de 'Pasada'")));
    EXPECT_TRUE(mensaje.endsWith(t("póngase en contacto con nostoros.")));
}

// Each character's code is raised by the given amount: with 3, "A" becomes "D", "z" (0x7A) becomes
// "}" (0x7D) and "9" (0x39) becomes "<" (0x3C). Codes do not wrap at 255: "ÿ" (0xFF) goes to
// 0x102, where wrapping would give 2.
TEST(ClaveAdministrador, DesplazamientoDeCaracteres) {
    const int d = kDesplazamiento;
    EXPECT_EQ(desplazar_caracteres(QString(), d), QString());
    EXPECT_EQ(desplazar_caracteres(t("abc"), 1), t("bcd"));
    EXPECT_EQ(desplazar_caracteres(t("Az9"), 3), t("D}<"));
    // Windows-1252 codes, not Unicode: "€" is 0x80, raised by 3 to 0x83 "ƒ".
    EXPECT_EQ(desplazar_caracteres(t("€"), 3), t("ƒ"));
    // Past 255, and outside the code page: still one distinct character each.
    EXPECT_EQ(desplazar_caracteres(t("ÿ"), 3), QString(QChar(0x102)));
    EXPECT_EQ(desplazar_caracteres(t("Ω"), 3), QString(QChar(0x3A9 + 3)));
    // No two passwords share a shift.
    const QStringList claves = {t("a"), t("b"), t("ÿ"), t("Ă"), t("ü"), t("€"), t("Ω"), t("ab"), t("😀")};
    // The set drops repeats, so its size equals the number of passwords only if all the shifted
    // texts differ.
    QSet<QString> vistos;
    for (const QString& c : claves) vistos.insert(desplazar_caracteres(c, d));
    EXPECT_EQ(vistos.size(), claves.size());
}

// Two stored forms of one password differ, yet both must match it, so the check has to work from
// what the stored text itself carries. The comparison is exact: other letter case or an empty
// password is refused.
TEST(ClaveAdministrador, FormaGuardada) {
    const QString clave = t("Clave Ñandú 1");
    const QString a = forma_guardada(clave);
    const QString b = forma_guardada(clave);
    EXPECT_NE(a, b);  // a new salt each time
    for (const QString& guardado : {a, b}) {
        EXPECT_FALSE(guardado.contains(clave));
        EXPECT_FALSE(guardado.contains(desplazar_caracteres(clave, kDesplazamiento)));
        EXPECT_TRUE(guardado.startsWith(t("pbkdf2-sha256$")));
        EXPECT_TRUE(password_coincide(clave, guardado));
        EXPECT_FALSE(password_coincide(t("clave ñandú 1"), guardado));
        EXPECT_FALSE(password_coincide(QString(), guardado));
    }
    // An altered value never matches.
    QString alterado = a;
    // Swaps one character near the end, choosing "B" when it is already "A", so the text really
    // changes whatever the random salt produced.
    alterado[alterado.size() - 3] = alterado[alterado.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(password_coincide(clave, alterado));
    // Values with the right prefix but a zero or non-numeric second field, or empty fields after
    // it, must be refused, not matched by accident.
    EXPECT_FALSE(password_coincide(clave, t("pbkdf2-sha256$0$AAAA$AAAA")));
    EXPECT_FALSE(password_coincide(clave, t("pbkdf2-sha256$x$$")));
    // The plain shift an earlier installation stored.
    EXPECT_TRUE(password_coincide(t("abc"), desplazar_caracteres(t("abc"), kDesplazamiento)));
    // The older form is also compared whole: one different letter is enough to refuse it.
    EXPECT_FALSE(password_coincide(t("abd"), desplazar_caracteres(t("abc"), kDesplazamiento)));
}

}  // namespace
