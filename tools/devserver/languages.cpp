/*
 * Holds the interface words in English, French and Spanish and hands them out as JSON. The table
 * has one row per key and one column per language; language() walks the rows and reads a single
 * column, and all() calls it once for each language. keys() reads the same table, so the key list
 * and the JSON cannot drift apart. Nothing changes after the first call of all(), so callers may
 * share the result.
 */
#include "languages.h"

#include <boost/json/object.hpp>

namespace {

// One table row: the key and its text in each language. Every row needs all four strings. The
// compiler accepts a shorter row and leaves the last members null, and language() would then build
// a JSON string from a null pointer. A forgotten comma does the same, because adjacent literals
// join into one; the long playlsit_description texts use that joining on purpose. To add a
// language, add a member here, a string to every row and a call in all().
struct Words {
    // Becomes the member name in the JSON, so changing a key, odd spelling included, renames the
    // entry for whoever looks it up. Keys must be unique: with a repeated one the later row's text
    // would win, while keys() would list it twice.
    const char* key;
    const char* en;
    const char* fr;
    const char* es;
};

// One row per language key. English follows the player's own wording (with
// its spelling slips put right, since people read these).
constexpr Words table[] = {
    {"add_to_favorite", "Add Favorite", "Ajouter aux favoris", "Añadir a favoritos"},
    {"all", "ALL", "TOUT", "TODO"},
    {"audio_track", "Audio Track", "Piste audio", "Pista de audio"},
    {"auto", "Auto", "Auto", "Automático"},
    {"cancel", "Cancel", "Annuler", "Cancelar"},
    {"cast", "Cast", "Distribution", "Reparto"},
    {"catch_up", "Catch Up", "Replay", "Diferido"},
    {"change_language", "Change Language", "Changer de langue", "Cambiar idioma"},
    {"change_playlist", "Change Playlist", "Changer de playlist", "Cambiar lista"},
    {"clear", "Clear", "Effacer", "Borrar"},
    {"clear_cache", "Clear Cache", "Vider le cache", "Borrar caché"},
    {"clear_history_movies", "Clear History Movies", "Effacer l'historique des films",
     "Borrar historial de películas"},
    {"clear_history_series", "Clear History Series", "Effacer l'historique des séries",
     "Borrar historial de series"},
    {"clear_watch_lists", "Clear Watch Lists", "Effacer les listes de visionnage",
     "Borrar listas de visualización"},
    {"confirm_password", "Confirm Password", "Confirmer le mot de passe", "Confirmar contraseña"},
    {"connect", "Connect", "Se connecter", "Conectar"},
    {"continue_watching", "Continue Watching", "Reprendre la lecture", "Seguir viendo"},
    {"current_password_does_not_match", "Current password does not match",
     "Le mot de passe actuel est incorrect", "La contraseña actual no coincide"},
    {"current_password_is_required", "Please enter your current password",
     "Veuillez saisir votre mot de passe actuel", "Introduzca su contraseña actual"},
    {"default", "Default", "Par défaut", "Predeterminado"},
    {"delete", "Delete", "Supprimer", "Eliminar"},
    {"director", "Director", "Réalisateur", "Director"},
    {"favorites", "Favorites", "Favoris", "Favoritos"},
    {"general", "General", "Général", "General"},
    {"hide_live_category", "Hide Live Categories", "Masquer des catégories TV",
     "Ocultar categorías de TV"},
    {"hide_series_category", "Hide Series Categories", "Masquer des catégories de séries",
     "Ocultar categorías de series"},
    {"hide_vod_category", "Hide Vod Categories", "Masquer des catégories de films",
     "Ocultar categorías de películas"},
    {"home", "Home", "Accueil", "Inicio"},
    {"latest_channels", "Latest Channels", "Dernières chaînes", "Últimos canales"},
    {"latest_movies", "Latest Movies", "Derniers films", "Últimas películas"},
    {"latest_series", "Latest Series", "Dernières séries", "Últimas series"},
    {"length", "Length", "Durée", "Duración"},
    {"live_channels", "Live Channels", "Chaînes en direct", "Canales en directo"},
    {"live_tv", "Live TV", "TV en direct", "TV en directo"},
    {"movies", "Movies", "Films", "Películas"},
    {"new_password", "Password", "Nouveau mot de passe", "Nueva contraseña"},
    {"new_password_is_required", "Please enter a new password",
     "Veuillez saisir un nouveau mot de passe", "Introduzca una nueva contraseña"},
    {"no_audio_track_exists", "No Audio Track exists", "Aucune piste audio",
     "No hay pistas de audio"},
    {"no_subtitles_exists", "No Subtitles exists", "Aucun sous-titre", "No hay subtítulos"},
    {"off", "Off", "Désactivé", "Desactivado"},
    {"ok", "OK", "OK", "Aceptar"},
    {"parent_account_password_changed", "Your parent account password changed successfully",
     "Le mot de passe du contrôle parental a bien été modifié",
     "La contraseña del control parental se ha cambiado correctamente"},
    {"parent_control", "Parent control", "Contrôle parental", "Control parental"},
    {"password", "Password", "Mot de passe", "Contraseña"},
    {"password_confirm_is_required", "PIN code is required", "Veuillez confirmer le code PIN",
     "Confirme el código PIN"},
    {"password_not_match", "Password does not match", "Les mots de passe ne correspondent pas",
     "Las contraseñas no coinciden"},
    {"playlist_name", "Playlist Name", "Nom de la playlist", "Nombre de la lista"},
    {"playlsit_description",
     "Disclaimer: Ilo PLAYER is a general media player and it does not include any content. You "
     "have to provide your "
     "own content. Ilo PLAYER is not responsible for the content you use in the app",
     "Avertissement : Ilo PLAYER est un lecteur multimédia généraliste et ne contient aucun "
     "contenu. Vous devez "
     "fournir votre propre contenu. Ilo PLAYER n'est pas responsable du contenu que vous utilisez "
     "dans l'application",
     "Aviso: Ilo PLAYER es un reproductor multimedia general y no incluye ningún contenido. Debe "
     "aportar su propio "
     "contenido. Ilo PLAYER no se hace responsable del contenido que utilice en la aplicación"},
    {"playlsit_title", "Ilo PLAYER doesn't sell playlists or subscriptions",
     "Ilo PLAYER ne vend ni playlists ni abonnements",
     "Ilo PLAYER no vende listas ni suscripciones"},
    {"recently_viewed", "Recently Viewed", "Vus récemment", "Vistos recientemente"},
    {"release_date", "Release Date", "Date de sortie", "Fecha de estreno"},
    {"remove_favorites", "Remove Favorite", "Retirer des favoris", "Quitar de favoritos"},
    {"resume_plyaback_from_ast_position", "Resume playback from last position?",
     "Reprendre la lecture à la dernière position ?",
     "¿Reanudar la reproducción desde la última posición?"},
    {"save", "Save", "Enregistrer", "Guardar"},
    {"season", "Season", "Saison", "Temporada"},
    {"select_lock_channel_category", "Select TV Categories you want to hide",
     "Choisissez les catégories TV à masquer", "Seleccione las categorías de TV que desea ocultar"},
    {"select_lock_movie_category", "Select Movie Categories you want to hide",
     "Choisissez les catégories de films à masquer",
     "Seleccione las categorías de películas que desea ocultar"},
    {"select_lock_series_category", "Select Series Categories you want to hide",
     "Choisissez les catégories de séries à masquer",
     "Seleccione las categorías de series que desea ocultar"},
    {"series", "Series", "Séries", "Series"},
    {"settings", "Settings", "Paramètres", "Ajustes"},
    {"sort_ty", "Sort By", "Trier par", "Ordenar por"},
    {"subtitle", "Subtitle", "Sous-titres", "Subtítulos"},
    {"subtitle_setting", "Subtitle Setting", "Réglage des sous-titres", "Ajuste de subtítulos"},
    {"subtitle_settings", "Subtitle Settings", "Paramètres des sous-titres",
     "Configuración de subtítulos"},
    {"subtitle_size", "Subtitle Size", "Taille des sous-titres", "Tamaño de subtítulos"},
    {"user_account", "User Account", "Compte utilisateur", "Cuenta de usuario"},
    {"user_name", "Username", "Nom d'utilisateur", "Usuario"},
    {"watch_movie", "Watch Movie", "Regarder le film", "Ver película"},
    {"watch_trailer", "Watch Trailer", "Voir la bande-annonce", "Ver tráiler"},
    {"xd", "XC", "XC", "XC"},
};

// Builds one language's object from one column of the table. The column is a pointer to a member
// of Words, so the same loop serves every language: with &Words::fr the row "cancel" yields
// "Annuler", with &Words::es "Cancelar". The result has three members, code, name and words, the
// last being an object that maps each key to its text.
boost::json::object language(const char* code, const char* name, const char* Words::*column) {
    boost::json::object words;
    for (const auto& row : table)
        words[row.key] = row.*column;
    boost::json::object lang;
    lang["code"] = code;
    lang["name"] = name;
    // Moved to avoid copying the whole word list; words is not used again.
    lang["words"] = std::move(words);
    return lang;
}

} // namespace

// Returns the same array on every call, with the languages in the order en, fr, es. The reference
// stays valid until the program's static objects are destroyed, so callers need not copy it.
const boost::json::array& Languages::all() {
    // Built on the first call. Initialising a local static is thread-safe, so when several threads
    // arrive together one builds the array and the others wait for it. Later reads need no lock
    // because the array is const.
    static const boost::json::array languages = [] {
        boost::json::array a;
        // The code, the name and the column must belong together; the compiler cannot notice
        // English words filed under another language's code.
        a.push_back(language("en", "English", &Words::en));
        a.push_back(language("fr", "Français", &Words::fr));
        a.push_back(language("es", "Español", &Words::es));
        return a;
    }();
    return languages;
}

// Lists the keys in table order, from "add_to_favorite" to "xd". It makes a new list on each call
// and reads the table directly, so it does not cause the JSON to be built.
QStringList Languages::keys() {
    // The keys are plain ASCII, which is why reading them as Latin-1 below is exact; the
    // translated columns hold accented letters and could not be read that way.
    QStringList out;
    for (const auto& row : table)
        out << QString::fromLatin1(row.key);
    return out;
}
