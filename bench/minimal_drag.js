// The drag step in hand-written JavaScript: the picture decoded once into an
// ImageBitmap, copied with drawImage, lines as 1-pixel-wide fillRect, a line
// grabbed by the exact colour getImageData reads under the pointer. It
// listens to what the browser program listens to: pointer events on the
// client canvas, every move of a merged one (getCoalescedEvents), the
// pointer captured on a left press.
'use strict';
(function() {
  const PictureLeft = 60, PictureTop = 120, ImageLeft = 368, ImageTop = 26;
  const LineTop = 100, LineLength = 200;
  const Red = 'rgb(255,0,0)', Blue = 'rgb(0,0,255)', Background = 'rgb(240,240,240)';  // clBtnFace

  const canvas = document.querySelector('.qs-client > canvas.qs-surface');
  const button = document.querySelector('.qs-client > button.qs-button');
  const context = canvas.getContext('2d');
  let picture = null, origin = null;
  let redX = 0, blueX = 0, redSelected = false, dragging = false;

  function drawLine(x, color) {
    context.fillStyle = color;
    context.fillRect(x, LineTop, 1, LineLength);
  }

  function dragStep(x) {
    const oldX = redSelected ? redX : blueX;
    context.drawImage(picture, PictureLeft, PictureTop);
    drawLine(oldX, Background);
    if (redSelected) redX = x < blueX ? x : blueX - 1;
    else blueX = x > redX ? x : redX + 1;
    drawLine(redX, Red);
    drawLine(blueX, Blue);
  }

  const clientX = event => Math.floor(event.clientX - origin.left);
  const clientY = event => Math.floor(event.clientY - origin.top);

  canvas.addEventListener('pointerdown', event => {
    const pixel = context.getImageData(clientX(event), clientY(event), 1, 1).data;
    const red = pixel[0] === 255 && pixel[1] === 0 && pixel[2] === 0;
    const blue = pixel[0] === 0 && pixel[1] === 0 && pixel[2] === 255;
    if (red || blue) {
      dragging = true;
      redSelected = red;
      if (red) redX = clientX(event);
      else blueX = clientX(event);
    }
    if (event.button === 0) canvas.setPointerCapture(event.pointerId);
  });
  canvas.addEventListener('pointermove', event => {
    if (!dragging) return;
    const moves = event.getCoalescedEvents();
    if (moves.length < 2) return dragStep(clientX(event));
    for (const move of moves) dragStep(clientX(move));
  });
  canvas.addEventListener('pointerup', () => { dragging = false; });
  // A press on the canvas leaves the keyboard focus on the button; no context menu.
  canvas.addEventListener('mousedown', event => event.preventDefault());
  canvas.addEventListener('contextmenu', event => event.preventDefault());

  button.addEventListener('click', () => {
    context.drawImage(picture, PictureLeft, PictureTop);
    redX = 100;
    drawLine(redX, Red);
    blueX = 120;
    drawLine(blueX, Blue);
  });
  button.focus();

  fetch('Quenstrel0.bmp')
    .then(response => response.blob())
    .then(blob => createImageBitmap(blob))
    .then(bitmap => {
      picture = bitmap;
      origin = canvas.getBoundingClientRect();
      context.fillStyle = Background;
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(picture, ImageLeft, ImageTop);
      document.documentElement.dataset.qsPaints = '1';
    });
})();
