#pragma once

// Five stars for a rating of 0 to 5, laid out left to right whatever the writing direction, with
// six equal gaps. Clicking a star sets the rating to its number (never back to 0) and tells the
// delegate; hovering a star previews its rating until the pointer leaves.
//
// Main thread only; the delegate is not owned.

#include "translation/bookmarksheet/RolloverButton.h"

#include <QList>
#include <QWidget>

class RatingStarView;

class RatingStarViewDelegate {
public:
    virtual ~RatingStarViewDelegate() = default;
    virtual void ratingStarView(RatingStarView& view, qint64 rating) = 0;
};

class RatingStarView : public QWidget, private RolloverButtonDelegate {
    Q_OBJECT
public:
    static constexpr int kStarCount = 5;
    static constexpr int kRatingStarSize = 20;

    explicit RatingStarView(quint64 rating, QWidget* parent = nullptr);

    quint64 rating() const { return m_rating; }
    void setRating(quint64 rating);
    bool isChangeable() const { return m_isChangeable; }
    void setIsChangeable(bool changeable);
    RatingStarViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(RatingStarViewDelegate* delegate) { m_delegate = delegate; }
    const QList<RolloverButton*>& ratingStarsButtonArray() const { return m_ratingStarsButtonArray; }
    // The rating the stars show now (a hovered star's preview, else the rating).
    quint64 shownRating() const { return m_shownRating; }

    void refreshRatingButtonByBookmarkRating(quint64 rating);
    void ratingButtonClicked(RolloverButton& star);

private:
    void setupLayoutConstraint();
    void rolloverButtonDidMouseEntered(RolloverButton& star) override;
    void rolloverButtonDidMouseExited(RolloverButton& star) override;

    quint64 m_rating = 0;
    quint64 m_shownRating = 0;
    bool m_isChangeable = true;
    RatingStarViewDelegate* m_delegate = nullptr;
    QList<RolloverButton*> m_ratingStarsButtonArray;
};
