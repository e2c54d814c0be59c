/*
 * Draws the stars and keeps two numbers apart: m_rating, the rating that is set, and
 * m_shownRating, the one drawn at the moment. Hover callbacks from the buttons redraw with the
 * star's tag or with m_rating and leave m_rating alone; a click stores the tag, redraws and
 * informs the delegate.
 */
#include "translation/bookmarksheet/RatingStarView.h"

#include "foundation/widgets/IconNamed.h"

#include <QHBoxLayout>

RatingStarView::RatingStarView(quint64 rating, QWidget* parent)
    : QWidget(parent)
    , m_rating(rating)
{
    // Tags start at 1 so that a star's tag is the rating it stands for, leaving 0 for no star lit.
    for (int tag = 1; tag <= kStarCount; ++tag) {
        auto* star = new RolloverButton(this);
        star->setTag(tag);
        star->setObjectName(QStringLiteral("ratingStar%1").arg(tag));
        star->setBackgroundColor(Qt::transparent);
        star->setHighlightBackgroundColor(Qt::transparent);
        star->setFixedSize(kRatingStarSize, kRatingStarSize);
        star->setIconSize(QSize(kRatingStarSize, kRatingStarSize));
        star->setDelegate(this);
        connect(star, &QPushButton::clicked, this, [this, star] { ratingButtonClicked(*star); });
        m_ratingStarsButtonArray.append(star);
    }
    refreshRatingButtonByBookmarkRating(m_rating);
    setupLayoutConstraint();
}

void RatingStarView::setupLayoutConstraint()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Left to right whatever the writing direction: the first star is the lowest rating.
    row->setDirection(QBoxLayout::LeftToRight);
    // One stretch here and one after each star make the equal gaps. At a width of 160, five stars
    // of 20 leave 60, which is 10 for each of the six gaps.
    row->addStretch(1);
    for (RolloverButton* star : m_ratingStarsButtonArray) {
        row->addWidget(star, 0, Qt::AlignVCenter);
        row->addStretch(1);
    }
}

void RatingStarView::refreshRatingButtonByBookmarkRating(quint64 rating)
{
    m_shownRating = rating;
    const QIcon rated = iconNamed(QStringLiteral("ic_star_rated"));
    const QIcon unrated = iconNamed(QStringLiteral("ic_star_unrated"));
    for (RolloverButton* star : m_ratingStarsButtonArray) {
        // A rating of 3 lights tags 1 to 3 and leaves 4 and 5 unlit; anything above 5 lights them
        // all.
        const bool lit = quint64(star->tag()) <= rating;
        star->setIcon(lit ? rated : unrated);
        // Without the drawings the stars are drawn as text.
        star->setText(rated.isNull() ? (lit ? QStringLiteral("★") : QStringLiteral("☆")) : QString());
        star->setProperty("lit", lit);
    }
}

// Sets the rating from code, without calling the delegate and without limiting the value.
void RatingStarView::setRating(quint64 rating)
{
    m_rating = rating;
    refreshRatingButtonByBookmarkRating(rating);
    update();
}

void RatingStarView::setIsChangeable(bool changeable)
{
    m_isChangeable = changeable;
    for (RolloverButton* star : m_ratingStarsButtonArray)
        star->setEnabled(changeable);
}

void RatingStarView::ratingButtonClicked(RolloverButton& star)
{
    // Disabled buttons emit no clicks, but this method is public and can also be called directly.
    if (!m_isChangeable)
        return;
    // Stored before the delegate is called, so rating() already returns the new value inside the
    // callback.
    m_rating = quint64(star.tag());
    refreshRatingButtonByBookmarkRating(m_rating);
    if (m_delegate)
        m_delegate->ratingStarView(*this, qint64(m_rating));
}

void RatingStarView::rolloverButtonDidMouseEntered(RolloverButton& star)
{
    if (m_isChangeable)
        refreshRatingButtonByBookmarkRating(quint64(star.tag()));
}

void RatingStarView::rolloverButtonDidMouseExited(RolloverButton&)
{
    // Returns to the set rating, which after a click is the star just clicked.
    if (m_isChangeable)
        refreshRatingButtonByBookmarkRating(m_rating);
}
